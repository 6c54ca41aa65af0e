/*
 * halvorn_replay: a host in plain C that replays a record written by
 * `halvorn-ar sim SCENARIO --record FILE` through the module's C interface alone, and prints the
 * bridge traffic and state changes as the simulator's transcript does (without the game time):
 *
 *   [#frame] module -> host  request "payload"
 *   [#frame] host -> module  NativeComManager.entryPoint "argument"
 *   [#frame] state           Old -> New
 *   [#frame] scene           SceneName loaded
 *
 * It plays the phone's AR platform from the record: before each frame it feeds what the record
 * holds for that frame (tracking, intrinsics, the camera image, feature points, tracked images,
 * touches) and sends the host's messages; during the frame it answers the module's raycasts with
 * the recorded hits. The record format is described in examples/README.md.
 *
 * Usage: halvorn_replay RECORD [ASSET_FOLDER]
 * Exit status: 0 when the whole record was replayed and every raycast matched, 1 otherwise.
 */

#define _POSIX_C_SOURCE 200809L

#include <halvorn_ar.h>
#include <spng.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* ---- The replay's state ---- */

typedef struct raycast_answer {
    float x, y;
    unsigned types;
    size_t count;
    halvorn_raycast_hit* hits;
} raycast_answer;

/* Everything carried from one record line to the next. The single instance lives in main and
   reaches the callbacks as their user pointer, so they share one raycast queue, frame counter and
   fault count. */
typedef struct replay {
    halvorn_module* module;
    long long frame; /* frames run so far */
    int in_step;     /* inside halvorn_step */
    /* The raycast answers of the frame being run, in the order the module asks. */
    raycast_answer* raycasts;
    size_t raycast_count, raycast_next, raycast_capacity;
    int faults;
    /* The feature points of the one recorded cloud, as fed so far. */
    unsigned long long cloud_id;
    float* cloud;
    /* cloud_count is in points but cloud_capacity is in floats, three to a point. */
    size_t cloud_count, cloud_capacity;
    /* A camera frame the module did not read is fed as a black image of its size. */
    unsigned char* black;
    size_t black_size;
} replay;

static void quote(const char* text) {
    const unsigned char* p = (const unsigned char*)text;
    putchar('"');
    for (; *p; ++p) {
        switch (*p) {
            case '"':
                fputs("\\\"", stdout);
                break;
            case '\\':
                fputs("\\\\", stdout);
                break;
            case '\n':
                fputs("\\n", stdout);
                break;
            case '\r':
                fputs("\\r", stdout);
                break;
            case '\t':
                fputs("\\t", stdout);
                break;
            default:
                if (*p < 0x20 || *p == 0x7F)
                    printf("\\u%04x", *p);
                else
                    putchar(*p);
        }
    }
    putchar('"');
}

/* A NULL payload drops the quoted part, while an empty one still prints as a pair of quotes. The
   padding keeps the columns aligned: frame 12 gives [#12   ]. */
static void print_line(long long frame, const char* label, const char* text, const char* payload) {
    printf("[#%-5lld] %-14s %s", frame, label, text);
    if (payload) {
        putchar(' ');
        quote(payload);
    }
    putchar('\n');
}

/* ---- Callbacks ---- */

/* The frame number the module is at: inside a step the one being run, between steps the last. */
static long long frame_now(const replay* r) {
    /* The counter rises only after halvorn_step returns, so during the step it is one behind: with
       4 frames run, a callback from inside the step reports 5, and a host message sent before that
       step reports 4. */
    return r->frame + (r->in_step ? 1 : 0);
}

static void on_upstream(void* user, const char* name, const char* payload) {
    replay* r = user;
    print_line(frame_now(r), "module -> host", name, payload);
}

static void on_state(void* user, const char* old_state, const char* new_state) {
    replay* r = user;
    long long frame = frame_now(r);
    char text[256];
    if (old_state[0] == '\0') {
        snprintf(text, sizeof text, "%s loaded", new_state);
        print_line(frame, "scene", text, NULL);
    } else {
        snprintf(text, sizeof text, "%s -> %s", old_state, new_state);
        print_line(frame, "state", text, NULL);
    }
}

static void on_log(void* user, halvorn_log_level level, const char* text) {
    (void)user;
    if (level == HALVORN_LOG_ERROR) fprintf(stderr, "module error: %s\n", text);
}

/* The difference must be strictly under half a unit either way: 100.2 matches 100.6, but 100.0
   does not match 100.5. */
static int same_point(float a, float b) {
    float d = a - b;
    return d < 0.5f && d > -0.5f;
}

/* Runs while halvorn_step is still on the stack. Answers are handed out purely by position in the
   queue, so one extra or missing request shifts the later comparisons of that frame. */
static void on_raycast(void* user, unsigned long long request_id, float x, float y,
                       unsigned types) {
    replay* r = user;
    if (r->raycast_next >= r->raycast_count) {
        fprintf(stderr, "frame %lld: a raycast at (%g, %g) the record does not hold\n",
                r->frame + 1, x, y);
        ++r->faults;
        return;
    }
    raycast_answer* a = &r->raycasts[r->raycast_next++];
    /* A mismatch is only counted: the recorded hits are still fed below, so the replay carries on
       with the record's answers. */
    if (!same_point(a->x, x) || !same_point(a->y, y) || a->types != types) {
        fprintf(stderr, "frame %lld: raycast at (%g, %g) for %u, recorded at (%g, %g) for %u\n",
                r->frame + 1, x, y, types, a->x, a->y, a->types);
        ++r->faults;
    }
    /* Answered during the request: the module takes the hits at once. */
    if (halvorn_feed_raycast_hits(r->module, request_id, a->hits, a->count) != HALVORN_OK)
        ++r->faults;
}

/* ---- Reading the record ---- */

/* Splits the line into tokens at spaces, in place. */
static size_t split(char* line, char** tokens, size_t max) {
    /* Runs of spaces collapse and the newline is dropped, so no token is ever empty. The tokens
       point into the line and last only until the next one is read. */
    size_t n = 0;
    char* save = NULL;
    for (char* t = strtok_r(line, " \n", &save); t && n < max; t = strtok_r(NULL, " \n", &save))
        tokens[n++] = t;
    return n;
}

static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

/* A string token ("=" and percent-encoded bytes), decoded in place. NULL when malformed. */
static char* text_token(char* token) {
    /* The leading = gives even an empty string a token of its own. Decoding in place works because
       the output starts one character behind the input and never overtakes it: =a%20b becomes a,
       space, b. */
    if (token == NULL || token[0] != '=') return NULL;
    char* out = token;
    for (const char* p = token + 1; *p; ++p) {
        if (*p == '%') {
            /* The second digit is read only when the first is valid, so a % at the very end of the
               token stops at the terminator instead of reading past it. */
            int hi = hex(p[1]), lo = hi < 0 ? -1 : hex(p[2]);
            if (lo < 0) return NULL;
            *out++ = (char)(hi * 16 + lo);
            p += 2;
        } else {
            *out++ = *p;
        }
    }
    *out = '\0';
    return token;
}

static float num(const char* t) {
    return strtof(t, NULL);
}

/* Reads seven tokens without a check, so the caller must have made sure they exist. They fill
   halvorn_pose in its declared order. */
static halvorn_pose read_pose(char** t) {
    halvorn_pose p = {num(t[0]), num(t[1]), num(t[2]), num(t[3]), num(t[4]), num(t[5]), num(t[6])};
    return p;
}

/* Capacity and needed count items, not bytes. Growth starts at 16 and doubles, so 100 items from
   empty allocate 128. The block may move, so callers store the result and take element pointers
   only afterwards. Running out of memory ends the program, which is why the call sites do not test
   for NULL. */
static void* grow(void* data, size_t* capacity, size_t needed, size_t item) {
    if (needed <= *capacity) return data;
    size_t c = *capacity ? *capacity : 16;
    while (c < needed) c *= 2;
    void* p = realloc(data, c * item);
    if (!p) {
        fprintf(stderr, "out of memory\n");
        exit(1);
    }
    *capacity = c;
    return p;
}

static unsigned char* base64_decode(const char* text, size_t* size) {
    static signed char table[256];
    static int ready = 0;
    if (!ready) {
        const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        memset(table, -1, sizeof table);
        for (int i = 0; i < 64; ++i) table[(unsigned char)a[i]] = (signed char)i;
        ready = 1;
    }
    size_t len = strlen(text);
    /* The extra 3 bytes cover a last group of fewer than four characters and keep the size above
       zero for empty text. */
    unsigned char* out = malloc(len / 4 * 3 + 3);
    if (!out) return NULL;
    size_t n = 0;
    unsigned bits = 0;
    int have = 0;
    for (size_t i = 0; i < len && text[i] != '='; ++i) {
        int v = table[(unsigned char)text[i]];
        if (v < 0) {
            free(out);
            return NULL;
        }
        /* Each character adds 6 bits and every full 8 leave as a byte, while older bits shift out
           of the top unused. TWFu goes through 6, 12, 10 and 8 pending bits and yields the three
           bytes of Man. Bits left over at the end are dropped. */
        bits = (bits << 6) | (unsigned)v;
        have += 6;
        if (have >= 8) {
            have -= 8;
            out[n++] = (unsigned char)((bits >> have) & 0xFF);
        }
    }
    *size = n;
    return out;
}

/* The PNG as RGBA rows from the top; NULL when it does not decode to width x height. */
static unsigned char* decode_png(const unsigned char* png, size_t size, int width, int height) {
    spng_ctx* ctx = spng_ctx_new(0);
    if (!ctx) return NULL;
    unsigned char* rgba = NULL;
    struct spng_ihdr ihdr;
    size_t out_size = 0;
    /* The header is compared first, so a picture of another size is refused before memory for its
       pixels is allocated. feed_camera depends on the match, since it describes the buffer by the
       record's width and height. */
    if (spng_set_png_buffer(ctx, png, size) == 0 && spng_get_ihdr(ctx, &ihdr) == 0 &&
        (int)ihdr.width == width && (int)ihdr.height == height &&
        spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &out_size) == 0) {
        rgba = malloc(out_size);
        if (rgba && spng_decode_image(ctx, rgba, out_size, SPNG_FMT_RGBA8, 0) != 0) {
            free(rgba);
            rgba = NULL;
        }
    }
    spng_ctx_free(ctx);
    return rgba;
}

static int feed_camera(replay* r, char** t, size_t n) {
    if (n < 6) return 0;
    int width = atoi(t[1]), height = atoi(t[2]);
    if (width <= 0 || height <= 0) return 0;
    size_t bytes = (size_t)width * (size_t)height * 4;
    unsigned char* decoded = NULL;
    const unsigned char* pixels;
    if (strcmp(t[5], "-") == 0) {
        /* The zeroed buffer is kept between frames and replaced only by a larger one: a 640 x 480
           image needs 1,228,800 bytes, and smaller ones after it reuse them. */
        if (r->black_size < bytes) {
            free(r->black);
            r->black = calloc(bytes, 1);
            if (!r->black) return 0;
            r->black_size = bytes;
        }
        pixels = r->black;
    } else {
        size_t png_size = 0;
        unsigned char* png = base64_decode(t[5], &png_size);
        if (!png) return 0;
        decoded = decode_png(png, png_size, width, height);
        free(png);
        if (!decoded) return 0;
        pixels = decoded;
    }
    halvorn_camera_image image;
    memset(&image, 0, sizeof image);
    image.struct_size = sizeof image;
    image.format = HALVORN_IMAGE_RGBA;
    image.width = width;
    image.height = height;
    image.planes[0] = pixels;
    image.plane_size[0] = bytes;
    image.row_stride[0] = (size_t)width * 4;
    image.timestamp_ns = strtoll(t[3], NULL, 10);
    image.display_orientation = atoi(t[4]);
    halvorn_result result = halvorn_feed_camera_image(r->module, &image);
    free(decoded);
    return result == HALVORN_OK;
}

/* The module is given the whole cloud each time, not just the new points. A points line with 100
   points for cloud 7 and then a points+ line with 20 more for the same cloud feed 100 and then
   120. Another id, or a plain points line, starts over. */
static int feed_points(replay* r, char** t, size_t n, int append) {
    if (n < 3) return 0;
    unsigned long long id = strtoull(t[1], NULL, 10);
    size_t count = strtoull(t[2], NULL, 10);
    if (n < 3 + 3 * count) return 0;
    if (!append || id != r->cloud_id) r->cloud_count = 0;
    r->cloud_id = id;
    r->cloud = grow(r->cloud, &r->cloud_capacity, (r->cloud_count + count) * 3, sizeof(float));
    for (size_t i = 0; i < 3 * count; ++i) r->cloud[r->cloud_count * 3 + i] = num(t[3 + i]);
    r->cloud_count += count;
    return halvorn_feed_feature_points(r->module, id, r->cloud, r->cloud_count) == HALVORN_OK;
}

static int feed_images(replay* r, char** t, size_t n) {
    if (n < 2) return 0;
    size_t count = strtoull(t[1], NULL, 10);
    if (n < 2 + 10 * count) return 0;
    /* Room for at least one element is requested because calloc of zero items may return NULL,
       which would look like a failure. A count of 0 still feeds an empty list. */
    halvorn_tracked_image* images = calloc(count ? count : 1, sizeof *images);
    if (!images) return 0;
    for (size_t i = 0; i < count; ++i) {
        char** e = t + 2 + 10 * i;
        images[i].struct_size = sizeof images[i];
        images[i].trackable_id = strtoull(e[0], NULL, 10);
        images[i].reference_index = strtoull(e[1], NULL, 10);
        images[i].tracking_state = atoi(e[2]);
        images[i].pose = read_pose(e + 3);
    }
    int ok = halvorn_feed_tracked_images(r->module, images, count) == HALVORN_OK;
    free(images);
    return ok;
}

/* Nothing reaches the module here: the hits wait in the queue until on_raycast takes them during
   the coming step. Ten tokens make a hit: seven for the pose, then distance, type and trackable
   id. */
static int queue_raycast(replay* r, char** t, size_t n) {
    if (n < 5) return 0;
    size_t count = strtoull(t[4], NULL, 10);
    if (n < 5 + 10 * count) return 0;
    r->raycasts =
        grow(r->raycasts, &r->raycast_capacity, r->raycast_count + 1, sizeof *r->raycasts);
    raycast_answer* a = &r->raycasts[r->raycast_count++];
    a->x = num(t[1]);
    a->y = num(t[2]);
    a->types = (unsigned)strtoul(t[3], NULL, 10);
    a->count = count;
    /* The entry is already counted, so if this fails clear_raycasts meets a NULL pointer, which
       free ignores. */
    a->hits = calloc(count ? count : 1, sizeof *a->hits);
    if (!a->hits) return 0;
    for (size_t i = 0; i < count; ++i) {
        char** e = t + 5 + 10 * i;
        a->hits[i].struct_size = sizeof a->hits[i];
        a->hits[i].pose = read_pose(e);
        a->hits[i].distance = num(e[7]);
        a->hits[i].type = (unsigned)strtoul(e[8], NULL, 10);
        a->hits[i].trackable_id = strtoull(e[9], NULL, 10);
    }
    return 1;
}

static void clear_raycasts(replay* r) {
    for (size_t i = 0; i < r->raycast_count; ++i) free(r->raycasts[i].hits);
    r->raycast_count = r->raycast_next = 0;
}

/* Runs the frame whose block was read. */
static int run_frame(replay* r, float delta) {
    r->in_step = 1;
    halvorn_result result = halvorn_step(r->module, delta);
    r->in_step = 0;
    ++r->frame;
    /* Unused answers make one fault per frame, however many remain. They are cleared below so that
       they cannot be taken for answers to the next frame's requests. */
    if (r->raycast_next != r->raycast_count) {
        fprintf(stderr, "frame %lld: %zu recorded raycasts were not asked for\n", r->frame,
                r->raycast_count - r->raycast_next);
        ++r->faults;
    }
    clear_raycasts(r);
    return result == HALVORN_OK;
}

/* One line of the record; 0 on a malformed line or a refused feed. */
static int apply(replay* r, char* line, int* in_frame, float* delta) {
    enum { MaxTokens = 1 << 21 };
    /* About two million pointers, 16 MiB where a pointer takes 8 bytes, are too much for a typical
       stack. The array is static and reused for each line. */
    static char* tokens[MaxTokens];
    size_t n = split(line, tokens, MaxTokens);
    if (n == 0) return 1;
    char** t = tokens;
    const char* what = t[0];
    if (strcmp(what, "frame") == 0 || strcmp(what, "end") == 0) {
        /* A frame line opens a block whose feeds must all reach the module before its step. The
           step therefore waits for the next frame or end line and uses the delta saved from the
           opening line: with frame A, its feeds, then frame B, A runs when B is read. */
        if (*in_frame && !run_frame(r, *delta)) return 0;
        *in_frame = strcmp(what, "frame") == 0;
        if (*in_frame) {
            if (n < 3) return 0;
            *delta = num(t[2]);
        }
        return 1;
    }
    if (strcmp(what, "halvorn-record") == 0) return n >= 2 && strcmp(t[1], "1") == 0;
    if (strcmp(what, "scenario") == 0) return 1;
    if (strcmp(what, "seed") == 0)
        return n >= 2 &&
               halvorn_feed_random_seed(r->module, (unsigned)strtoul(t[1], NULL, 10)) == HALVORN_OK;
    if (strcmp(what, "utc") == 0)
        return n >= 2 && halvorn_feed_utc_time(r->module, strtoll(t[1], NULL, 10)) == HALVORN_OK;
    if (strcmp(what, "screen") == 0) {
        if (n < 8) return 0;
        halvorn_screen s = {sizeof s,  atoi(t[1]), atoi(t[2]), atoi(t[3]),
                            num(t[4]), num(t[5]),  num(t[6]),  num(t[7])};
        return halvorn_feed_screen(r->module, &s) == HALVORN_OK;
    }
    if (strcmp(what, "device") == 0) {
        const char* model = n >= 3 ? text_token(t[1]) : NULL;
        const char* os = n >= 3 ? text_token(t[2]) : NULL;
        return model && os && halvorn_feed_device(r->module, model, os) == HALVORN_OK;
    }
    if (strcmp(what, "scene") == 0) {
        const char* scene = n >= 2 ? text_token(t[1]) : NULL;
        return scene && halvorn_load_scene(r->module, scene) == HALVORN_OK;
    }
    if (strcmp(what, "message") == 0) {
        char* object = n >= 4 ? text_token(t[1]) : NULL;
        char* entry = n >= 4 ? text_token(t[2]) : NULL;
        char* argument = n >= 4 ? text_token(t[3]) : NULL;
        if (!object || !entry || !argument) return 0;
        /* The buffer serves the transcript only: a longer name is cut there but sent whole. The
           line is printed before the send so that whatever the module reports in response appears
           after it. */
        char target[256];
        snprintf(target, sizeof target, "%s.%s", object, entry);
        print_line(r->frame, "host -> module", target, argument);
        return halvorn_send_message(r->module, object, entry, argument) == HALVORN_OK;
    }
    if (strcmp(what, "focus") == 0)
        return n >= 2 && halvorn_set_focus(r->module, atoi(t[1])) == HALVORN_OK;
    if (strcmp(what, "touch") == 0) {
        if (n < 5) return 0;
        halvorn_touch touch = {sizeof touch, atoi(t[1]), atoi(t[2]), num(t[3]), num(t[4])};
        return halvorn_feed_touch(r->module, &touch) == HALVORN_OK;
    }
    if (strcmp(what, "tracking") == 0) {
        if (n < 10) return 0;
        halvorn_tracking tracking = {sizeof tracking, atoi(t[1]), atoi(t[2]), read_pose(t + 3)};
        return halvorn_feed_tracking(r->module, &tracking) == HALVORN_OK;
    }
    if (strcmp(what, "intrinsics") == 0) {
        if (n < 7) return 0;
        halvorn_camera_intrinsics c = {sizeof c,           strtod(t[1], NULL), strtod(t[2], NULL),
                                       strtod(t[3], NULL), strtod(t[4], NULL), atoi(t[5]),
                                       atoi(t[6])};
        return halvorn_feed_camera_intrinsics(r->module, &c) == HALVORN_OK;
    }
    if (strcmp(what, "camera") == 0) return feed_camera(r, t, n);
    if (strcmp(what, "points") == 0) return feed_points(r, t, n, 0);
    if (strcmp(what, "points+") == 0) return feed_points(r, t, n, 1);
    if (strcmp(what, "points-") == 0) {
        if (n < 2) return 0;
        /* With the points forgotten here too, a later points+ line for the same id starts from
           none. */
        r->cloud_count = 0;
        return halvorn_feed_feature_points_removed(r->module, strtoull(t[1], NULL, 10)) ==
               HALVORN_OK;
    }
    if (strcmp(what, "images") == 0) return feed_images(r, t, n);
    if (strcmp(what, "raycast") == 0) return queue_raycast(r, t, n);
    fprintf(stderr, "unknown record line \"%s\"\n", what);
    return 0;
}

/* Status 2 means that the replay could not start. Once it runs, a line that fails ends the loop,
   while counted faults let it go on; either one gives status 1. */
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: %s RECORD [ASSET_FOLDER]\n", argv[0]);
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    if (!in) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    replay r;
    memset(&r, 0, sizeof r);
    r.module = halvorn_create();
    if (!r.module) {
        fprintf(stderr, "no module\n");
        return 2;
    }
    halvorn_set_upstream_callback(r.module, on_upstream, &r);
    halvorn_set_log_callback(r.module, on_log, &r);
    halvorn_set_state_callback(r.module, on_state, &r);
    halvorn_set_raycast_callback(r.module, on_raycast, &r);
    if (argc == 3 && halvorn_set_asset_path(r.module, argv[2]) != HALVORN_OK) {
        fprintf(stderr, "cannot use the asset folder %s\n", argv[2]);
        return 2;
    }

    char* line = NULL;
    size_t capacity = 0;
    long long number = 0;
    int in_frame = 0, ok = 1;
    float delta = 0.0f;
    while (getline(&line, &capacity, in) >= 0) {
        ++number;
        if (!apply(&r, line, &in_frame, &delta)) {
            fprintf(stderr, "%s:%lld: the line cannot be replayed\n", argv[1], number);
            ok = 0;
            break;
        }
    }
    /* A record without an end line still has its last block waiting to run. After an end line
       in_frame is 0, so nothing runs twice. */
    if (ok && in_frame) ok = run_frame(&r, delta);
    printf("[#%-5lld] %-14s %s\n", r.frame, "run", "replayed");
    fflush(stdout);
    free(line);
    fclose(in);
    halvorn_destroy(r.module);
    /* Frees the answers queued since the last step, as when a bad line ended the loop in the
       middle of a block. */
    clear_raycasts(&r);
    free(r.raycasts);
    free(r.cloud);
    free(r.black);
    return ok && r.faults == 0 ? 0 : 1;
}
