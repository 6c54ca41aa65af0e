// Fuzz target for the platform feed of the C interface: any sequence of feed calls with any field
// values (NaN, huge, negative, unknown enumerations, sizes that do not fit) between frames of the
// rack scene is taken or refused, never a crash, and a refused call changes nothing.
//
//   ./dev fuzz 60
//   build-fuzz/tests/fuzz_feed tests/fuzz/corpus/feed

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bindings/halvorn_ar.h"

namespace {

// Reads the input front to back; past its end everything reads as zero.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool done() const { return at >= size; }
    // Zeroes the whole target first, then copies what is left, so a value cut short by the end
    // keeps zeros in its tail. The position moves by the full n even then: at 8 of 10 bytes, a
    // 4-byte read copies 2, leaves 2 zero and ends at 12, which done() takes as the end.
    void bytes(void* out, size_t n) {
        std::memset(out, 0, n);
        const size_t take = at < size ? std::min(n, size - at) : 0;
        if (take) std::memcpy(out, data + at, take);
        at += n;
    }
    template <typename T>
    T get() {
        // Filled byte by byte, so T must be trivially copyable, and its fields can hold any bit
        // pattern.
        T v;
        bytes(&v, sizeof v);
        return v;
    }
};

// Created on the first call and shared by every later input, so state fed by one input is still
// there for the next, and a failure can depend on the inputs before it.
halvorn_module* moduleForFuzzing() {
    static halvorn_module* module = [] {
        halvorn_module* m = halvorn_create();
        if (!m) std::abort();
        halvorn_set_log_callback(
            m, [](void*, halvorn_log_level, const char*) {}, nullptr);
        halvorn_set_upstream_callback(
            m, [](void*, const char*, const char*) {}, nullptr);
        if (halvorn_load_scene(m, "VazizuvIRScene") != HALVORN_OK) std::abort();
        halvorn_step(m, 1.0f / 60.0f);
        // The run ends as a host's should: with the module destroyed.
        std::atexit([] { halvorn_destroy(moduleForFuzzing()); });
        return m;
    }();
    return module;
}

// Written by the raycast callback, which captures nothing and so needs a variable at file scope.
// It stays 0 until a first raycast is reported and keeps its value between inputs.
unsigned long long lastRaycast = 0;

// A refusal is as good as success here. Only a result outside these three aborts, and the result
// is not compared with the values fed.
void expectKnown(halvorn_result r) {
    if (r != HALVORN_OK && r != HALVORN_INVALID_ARGUMENT && r != HALVORN_NOT_AVAILABLE)
        std::abort();
}

}  // namespace

// The input is laid out as a two-byte buffer length, the buffer's bytes, then operations, each an
// opcode byte followed by its fields.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    halvorn_module* m = moduleForFuzzing();
    halvorn_set_raycast_callback(
        m, [](void*, unsigned long long id, float, float, unsigned) { lastRaycast = id; }, nullptr);
    Reader in{data, size};
    // Pixels and points come from a buffer of the input's own choosing, up to 4 KiB.
    std::vector<uint8_t> buffer(in.get<uint16_t>() % 4097);
    // With 10 input bytes and a length of 100, 8 bytes are copied, 92 stay zero and the input is
    // used up, so no operation runs.
    in.bytes(buffer.data(), buffer.size());
    // Each pass takes at least its opcode byte, and the cap of 64 bounds the work for a long
    // input.
    for (int op = 0; op < 64 && !in.done(); ++op) {
        switch (in.get<uint8_t>() % 12) {
            case 0: {
                halvorn_tracking t = in.get<halvorn_tracking>();
                expectKnown(halvorn_feed_tracking(m, &t));
                break;
            }
            case 1: {
                halvorn_camera_intrinsics c = in.get<halvorn_camera_intrinsics>();
                expectKnown(halvorn_feed_camera_intrinsics(m, &c));
                break;
            }
            case 2: {
                halvorn_camera_image im;
                std::memset(&im, 0, sizeof im);
                // A first byte below 8 (8 of 256 values) makes the next byte the struct size, so
                // wrong sizes are tried now and then while most images carry the real one. Past
                // the end both read as zero, which gives size 0.
                im.struct_size = in.get<uint8_t>() < 8 ? in.get<uint8_t>() : sizeof im;
                im.format = in.get<int8_t>();
                im.width = in.get<int16_t>();
                im.height = in.get<int16_t>();
                for (int i = 0; i < 3; ++i) {
                    const uint8_t which = in.get<uint8_t>();
                    im.planes[i] = which % 4 == 0 ? nullptr : buffer.data();
                    // Never more than the buffer holds: that part of the contract is the host's.
                    im.plane_size[i] =
                        buffer.empty() ? 0 : in.get<uint16_t>() % (buffer.size() + 1);
                    im.row_stride[i] = in.get<uint16_t>();
                    im.pixel_stride[i] = in.get<uint8_t>();
                }
                // Plane 0 is therefore null only when the buffer is empty; the other planes may be
                // null at any time.
                if (im.planes[0] == nullptr && !buffer.empty()) im.planes[0] = buffer.data();
                im.timestamp_ns = in.get<int64_t>();
                im.display_orientation = in.get<int8_t>();
                expectKnown(halvorn_feed_camera_image(m, &im));
                break;
            }
            case 3: {
                const size_t count = in.get<uint8_t>();
                // Three floats make a point, so a 100-byte buffer holds 8 points of 12 bytes, and
                // a count of 200 is cut to 8.
                const size_t fits = buffer.size() / (3 * sizeof(float));
                std::vector<float> xyz(3 * std::min(count, fits));
                if (!xyz.empty())
                    std::memcpy(xyz.data(), buffer.data(), xyz.size() * sizeof(float));
                expectKnown(halvorn_feed_feature_points(m, in.get<uint8_t>() % 4, xyz.data(),
                                                        xyz.size() / 3));
                break;
            }
            case 4:
                expectKnown(halvorn_feed_feature_points_removed(m, in.get<uint8_t>() % 4));
                break;
            case 5: {
                std::vector<halvorn_tracked_image> images(in.get<uint8_t>() % 8);
                for (halvorn_tracked_image& i : images) {
                    i = in.get<halvorn_tracked_image>();
                    // An odd byte puts in the real size; otherwise the size read from the input
                    // stays.
                    if (in.get<uint8_t>() % 2) i.struct_size = sizeof i;
                    i.reference_index %= 40;
                }
                expectKnown(halvorn_feed_tracked_images(m, images.data(), images.size()));
                break;
            }
            case 6: {
                std::vector<halvorn_raycast_hit> hits(in.get<uint8_t>() % 4);
                for (halvorn_raycast_hit& h : hits) {
                    h = in.get<halvorn_raycast_hit>();
                    if (in.get<uint8_t>() % 2) h.struct_size = sizeof h;
                }
                // An odd byte answers the last reported raycast, since a random id would seldom
                // match one.
                const unsigned long long id =
                    in.get<uint8_t>() % 2 ? lastRaycast : in.get<uint32_t>();
                expectKnown(halvorn_feed_raycast_hits(m, id, hits.data(), hits.size()));
                break;
            }
            case 7: {
                const halvorn_pose pose = in.get<halvorn_pose>();
                expectKnown(halvorn_feed_anchor(m, in.get<uint8_t>(), &pose, in.get<int8_t>()));
                break;
            }
            case 8: {
                halvorn_touch t = in.get<halvorn_touch>();
                expectKnown(halvorn_feed_touch(m, &t));
                break;
            }
            case 9: {
                halvorn_screen s = in.get<halvorn_screen>();
                expectKnown(halvorn_feed_screen(m, &s));
                break;
            }
            case 10: {
                halvorn_reference_image image;
                std::memset(&image, 0, sizeof image);
                image.struct_size = sizeof image;
                const size_t n = halvorn_reference_image_count(m);
                // The modulus reaches two past the last index: with 5 images it gives 0 to 6, so 5
                // and 6 are out of range. It is also never zero when there are no images.
                expectKnown(halvorn_reference_image_at(m, in.get<uint8_t>() % (n + 2), &image));
                break;
            }
            default:
                expectKnown(halvorn_step(m, in.get<float>()));
        }
    }
    // Gives whatever was fed after the loop's last step a frame to run in.
    expectKnown(halvorn_step(m, 1.0f / 60.0f));
    return 0;
}
