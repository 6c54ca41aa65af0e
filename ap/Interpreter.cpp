/*
 * Runs a TensorFlow Lite model through Arm NN. Create parses the model, picks backends, optimizes
 * and loads the network; AllocateTensors then makes the buffers, after which the cycle is
 * SetInputTensorData, Invoke, GetOutputTensorData. All state sits in Impl, where the loaded and
 * allocated flags gate these steps. Failures are reported as null or false, and exceptions from
 * the runtime are caught in Create and Invoke. Dispose unloads the network, and the object cannot
 * be loaded again.
 */
#include "ap/Interpreter.hpp"

#include "engine/core/Debug.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <armnn/ArmNN.hpp>
#include <armnn/Utils.hpp>
#include <armnnTfLiteParser/ITfLiteParser.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <utility>

namespace Halvorn::AP_RF_AR {

namespace {

// The runtime writes its log to standard output unless told otherwise; its errors reach us as
// exceptions and status codes, which we log ourselves.
void silenceRuntimeLog() {
    // The logging setting is global to the process, so one call serves every interpreter.
    static std::once_flag once;
    std::call_once(once, [] { armnn::ConfigureLogging(false, false, armnn::LogSeverity::Fatal); });
}

TensorInfo describe(const std::string& name, const armnn::TensorInfo& info) {
    TensorInfo t;
    t.name = name;
    const armnn::TensorShape& shape = info.GetShape();
    for (unsigned i = 0; i < shape.GetNumDimensions(); ++i)
        t.shape.push_back(static_cast<int>(shape[i]));
    switch (info.GetDataType()) {
        case armnn::DataType::Float32:
            t.type = TensorType::Float32;
            break;
        // Only this quantized type counts as UInt8; signed 8-bit tensors end up as Other, which
        // the data copies below refuse.
        case armnn::DataType::QAsymmU8:
            t.type = TensorType::UInt8;
            break;
        default:
            t.type = TensorType::Other;
            break;
    }
    if (info.IsQuantized()) {
        t.scale = info.GetQuantizationScale();
        t.zeroPoint = info.GetQuantizationOffset();
    }
    return t;
}

}  // namespace

// Best backend first. An explicit list overrides useGpu; CpuRef, the slow reference backend, comes
// last as the fallback.
std::vector<std::string> InterpreterOptions::BackendPreference() const {
    if (!backends.empty()) return backends;
    if (useGpu) return {"GpuAcc", "CpuAcc", "CpuRef"};
    return {"CpuAcc", "CpuRef"};
}

int64_t TensorInfo::elementCount() const {
    // Shape (1, 10, 4) gives 40; an empty shape, a scalar, gives 1.
    int64_t n = 1;
    for (int d : shape) n *= d;
    return n;
}

std::string TensorInfo::ShapeText() const {
    return fmt::format("({})", fmt::join(shape, ", "));
}

// Index i means the same tensor in the bindings, the descriptions and the data buffers, so these
// vectors must be filled in the same order.
struct Interpreter::Impl {
    armnn::IRuntimePtr runtime{nullptr, &armnn::IRuntime::Destroy};
    armnn::NetworkId networkId = 0;
    bool loaded = false;
    std::string backend;

    std::vector<armnn::BindingPointInfo> inputBindings;
    std::vector<armnn::BindingPointInfo> outputBindings;
    std::vector<TensorInfo> inputs;
    std::vector<TensorInfo> outputs;

    bool allocated = false;
    std::vector<std::vector<uint8_t>> inputData;
    std::vector<std::vector<uint8_t>> outputData;
    // These hold raw pointers into inputData and outputData; resizing one of those buffers would
    // leave its tensor pointing at freed memory.
    armnn::InputTensors inputTensors;
    armnn::OutputTensors outputTensors;

    std::mutex workloadMutex;

    // The body runs before the members are destroyed, so the runtime still exists when the network
    // is unloaded.
    ~Impl() {
        if (loaded && runtime) runtime->UnloadNetwork(networkId);
    }
};

Interpreter::Interpreter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Interpreter::~Interpreter() = default;

// Each failure returns null after logging. The half-built Impl is then freed, and since loaded is
// still false its destructor unloads nothing.
std::unique_ptr<Interpreter> Interpreter::Create(std::span<const uint8_t> model,
                                                 const InterpreterOptions& options) {
    silenceRuntimeLog();
    auto impl = std::make_unique<Impl>();
    const std::vector<std::string> preference = options.BackendPreference();
    try {
        auto parser = armnnTfLiteParser::ITfLiteParser::Create();
        armnn::INetworkPtr network =
            parser->CreateNetworkFromBinary(std::vector<uint8_t>(model.begin(), model.end()));
        if (!network || parser->GetSubgraphCount() == 0) {
            engine::Debug::LogError("Inference runtime: the model has no graph");
            return nullptr;
        }
        // Only subgraph 0, the model's main graph, is used.
        for (const std::string& name : parser->GetSubgraphInputTensorNames(0)) {
            impl->inputBindings.push_back(parser->GetNetworkInputBindingInfo(0, name));
            impl->inputs.push_back(describe(name, impl->inputBindings.back().second));
        }
        for (const std::string& name : parser->GetSubgraphOutputTensorNames(0)) {
            impl->outputBindings.push_back(parser->GetNetworkOutputBindingInfo(0, name));
            impl->outputs.push_back(describe(name, impl->outputBindings.back().second));
        }

        impl->runtime = armnn::IRuntime::Create(armnn::IRuntime::CreationOptions());
        const armnn::BackendIdSet available = impl->runtime->GetDeviceSpec().GetSupportedBackends();
        std::vector<armnn::BackendId> backends;
        // The optimizer gets the whole list, while backend records just the first name this device
        // supports: for GpuAcc, CpuAcc, CpuRef on a device without GpuAcc it is CpuAcc. Single
        // layers may still be assigned to a later entry.
        for (const std::string& name : preference) {
            backends.emplace_back(name);
            if (impl->backend.empty() && available.count(armnn::BackendId(name)) > 0)
                impl->backend = name;
        }
        std::vector<std::string> messages;
        // Null (not an exception) when no preferred backend can run the network.
        armnn::IOptimizedNetworkPtr optimized = armnn::Optimize(
            *network, backends, impl->runtime->GetDeviceSpec(), armnn::OptimizerOptions(),
            armnn::Optional<std::vector<std::string>&>(messages));
        if (!optimized) {
            engine::Debug::LogErrorFormat(
                "Inference runtime: no backend can run the model (tried {0}){1}",
                fmt::join(preference, ", "),
                messages.empty() ? std::string() : ": " + messages.back());
            return nullptr;
        }
        std::string error;
        // The runtime takes over the optimized network and writes the id that later calls use into
        // networkId.
        if (impl->runtime->LoadNetwork(impl->networkId, std::move(optimized), error) !=
            armnn::Status::Success) {
            engine::Debug::LogErrorFormat("Inference runtime: the model could not be loaded: {0}",
                                          error);
            return nullptr;
        }
        impl->loaded = true;
    } catch (const std::exception& e) {
        engine::Debug::LogErrorFormat("Inference runtime: {0}", e.what());
        return nullptr;
    }
    return std::unique_ptr<Interpreter>(new Interpreter(std::move(impl)));
}

int Interpreter::GetInputTensorCount() const {
    return static_cast<int>(impl_->inputs.size());
}

int Interpreter::GetOutputTensorCount() const {
    return static_cast<int>(impl_->outputs.size());
}

const TensorInfo& Interpreter::GetInputTensorInfo(int index) const {
    // An index out of range throws std::out_of_range; a negative one does too, as the cast makes
    // it huge.
    return impl_->inputs.at(static_cast<size_t>(index));
}

const TensorInfo& Interpreter::GetOutputTensorInfo(int index) const {
    return impl_->outputs.at(static_cast<size_t>(index));
}

const std::string& Interpreter::backend() const {
    return impl_->backend;
}

// Changes nothing: it only confirms that the requested shape equals the model's own, length
// included, and returns false otherwise.
bool Interpreter::ResizeInputTensor(int index, std::span<const int> shape) {
    if (index < 0 || index >= GetInputTensorCount()) return false;
    const std::vector<int>& own = impl_->inputs[static_cast<size_t>(index)].shape;
    if (!std::equal(own.begin(), own.end(), shape.begin(), shape.end())) {
        engine::Debug::LogErrorFormat("Inference runtime: input {0} cannot change its shape",
                                      index);
        return false;
    }
    return true;
}

bool Interpreter::AllocateTensors() {
    Impl& m = *impl_;
    if (!m.loaded) return false;
    // A repeated call keeps the existing buffers and whatever data they hold.
    if (m.allocated) return true;
    m.inputData.clear();
    m.outputData.clear();
    m.inputTensors.clear();
    m.outputTensors.clear();
    for (const armnn::BindingPointInfo& b : m.inputBindings) {
        // The tensor below keeps a pointer to this buffer. It stays valid while inputData grows,
        // because moving an inner vector does not move its heap block.
        m.inputData.emplace_back(b.second.GetNumBytes());
        m.inputTensors.emplace_back(b.first,
                                    armnn::ConstTensor(b.second, m.inputData.back().data()));
    }
    for (const armnn::BindingPointInfo& b : m.outputBindings) {
        m.outputData.emplace_back(b.second.GetNumBytes());
        m.outputTensors.emplace_back(b.first, armnn::Tensor(b.second, m.outputData.back().data()));
    }
    m.allocated = true;
    return true;
}

// Accepts only a full tensor of raw bytes: an input of shape (1, 300, 300, 3) needs exactly
// 270000. The data is copied, so the caller's buffer may be reused at once.
bool Interpreter::SetInputTensorData(int index, std::span<const uint8_t> data) {
    Impl& m = *impl_;
    if (!m.allocated || index < 0 || index >= GetInputTensorCount()) return false;
    std::vector<uint8_t>& dest = m.inputData[static_cast<size_t>(index)];
    if (m.inputs[static_cast<size_t>(index)].type != TensorType::UInt8 ||
        data.size() != dest.size())
        return false;
    std::memcpy(dest.data(), data.data(), data.size());
    return true;
}

bool Interpreter::Invoke() {
    Impl& m = *impl_;
    if (!m.allocated || !m.loaded) return false;
    // One run at a time, since runs share the same input and output buffers; Dispose takes the
    // same lock and so waits for a run to end.
    std::lock_guard<std::mutex> lock(m.workloadMutex);
    try {
        if (m.runtime->EnqueueWorkload(m.networkId, m.inputTensors, m.outputTensors) !=
            armnn::Status::Success) {
            engine::Debug::LogError("Inference runtime: the model failed to run");
            return false;
        }
    } catch (const std::exception& e) {
        // An unknown network id is reported as std::out_of_range.
        engine::Debug::LogErrorFormat("Inference runtime: {0}", e.what());
        return false;
    }
    return true;
}

// Copies a whole float output as the last Invoke left it. The destination is measured in elements,
// not bytes: shape (1, 10, 4) needs 40 floats, and 160 bytes are copied.
bool Interpreter::GetOutputTensorData(int index, std::span<float> destination) const {
    const Impl& m = *impl_;
    if (!m.allocated || index < 0 || index >= GetOutputTensorCount()) return false;
    const TensorInfo& info = m.outputs[static_cast<size_t>(index)];
    if (info.type != TensorType::Float32 ||
        static_cast<int64_t>(destination.size()) != info.elementCount())
        return false;
    std::memcpy(destination.data(), m.outputData[static_cast<size_t>(index)].data(),
                destination.size_bytes());
    return true;
}

// Calling it again does nothing more, and clearing loaded also keeps the Impl destructor from
// unloading a second time. The data buffers and tensor descriptions stay until the object is
// destroyed.
void Interpreter::Dispose() {
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.workloadMutex);
    if (m.loaded) m.runtime->UnloadNetwork(m.networkId);
    m.loaded = false;
    m.allocated = false;
    m.inputTensors.clear();
    m.outputTensors.clear();
}

bool Interpreter::disposed() const {
    // Create hands out only loaded interpreters, so not loaded means Dispose has run.
    return !impl_->loaded;
}

}  // namespace Halvorn::AP_RF_AR
