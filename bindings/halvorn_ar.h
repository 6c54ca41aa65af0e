/*
 * halvorn_ar.h: the C interface for hosts that embed the halvorn AR module (libhalvorn_ar.so).
 *
 * ONE MODULE PER PROCESS. halvorn_create makes the module with both scenes registered
 * ("VazizuvIRScene": rack AR; "APRFARScene": access-point AR, when the library was built with
 * it) and none loaded; a second halvorn_create returns NULL while the first module exists. After
 * halvorn_destroy a new module may be created.
 *
 * FRAMES. Load a scene with halvorn_load_scene, then drive frames: one at a time with
 * halvorn_step (game time advances by the step you pass), or in real time with
 * halvorn_run_realtime. Nothing happens between frames.
 *
 * MESSAGES DOWN (host to module). halvorn_send_message(module, "NativeComManager", entry, text)
 * queues a message for the scene's bridge object, which is named "NativeComManager" in both
 * scenes; it is delivered at the start of the next frame. Entry points and their text (the
 * formats are documented in the named files of the source tree):
 *   "onSDNDataUpdate"        the device list, a JSON array of device objects: the answer to
 *                            "device_list" (rack/data/DeviceData.hpp and the records it names)
 *   "onSpatialRecordUpdate"  the stored rack layout: the JSON the module sent with
 *                            "spatial_record", or "" when none is stored: the answer to the
 *                            empty "spatial_record" request
 * (rack/spatial/SpatialRecord_WithSeed.hpp) "onAPInfoUpdate"         the access-point information,
 * a JSON array of access points: the answer to "fetch_ap_info" (ap/ApDevice.hpp) "setPlexaPlayerIO"
 * a control action: "reset_ar" (reloads the rack scene), "unload_ar", "quit_ar" (see
 * halvorn_requests) A message for another object or an unknown entry point is logged and dropped
 * when delivered.
 *
 * REQUESTS UP (module to host) reach the upstream callback (halvorn_set_upstream_callback) or,
 * in builds with JNI, the static method receive(String name, String payload) of the Java class
 * com.qz.ar.ArPlexaBridge. Names and payloads:
 *   "device_list"            the supported-model list, a JSON array of model codes; answer with
 *                            "onSDNDataUpdate"
 *   "spatial_record"         "" asks for the stored rack layout (answer with
 *                            "onSpatialRecordUpdate"); a JSON record is the layout to store
 *   "tracker_mac_pair"       a JSON object of patched tracker seed: device MAC, to store; no
 *                            answer (rack/data/DeviceDataProcessor.hpp)
 *   "delete_spatial_record"  "": forget the stored layout
 *   "show_trackers", "hide_trackers"   "": show or hide the tracker patterns on the devices
 *   "fetch_ap_info"          "": answer with "onAPInfoUpdate"
 *   "suspend_ar"             "": the user left the access-point experience
 * A request expects no acknowledgement; where it has an answer, send it when you have it (the
 * same frame or later). Payloads are never NULL; an empty payload is "".
 *
 * THREADS AND CALLBACKS. The module runs on one thread, the frame thread: the thread that calls
 * halvorn_create, halvorn_load_scene, halvorn_step, halvorn_run_realtime, the setters and
 * halvorn_destroy, one call at a time. halvorn_send_message, halvorn_set_focus and the
 * crash-metadata readers may be called from any thread at any time while the module exists.
 * Callbacks run on the frame thread, inside the module's calls (halvorn_step, halvorn_run_realtime,
 * halvorn_load_scene and halvorn_destroy, and the log callback inside any call that logs); from a
 * callback, only the thread-safe functions, the halvorn_feed_* functions, the
 * halvorn_reference_image_* readers and halvorn_destroy may be called. A line the module logs while
 * the log callback runs is not handed to it again. Any other call from a callback returns
 * HALVORN_NOT_AVAILABLE and does nothing; halvorn_destroy from a callback is deferred: the module
 * is destroyed when the call that ran the callback returns (the module pointer must not be used
 * after that).
 *
 * MEMORY. Strings are NUL-terminated UTF-8 in both directions. Strings you pass are read during
 * the call (and copied when kept). Strings the module passes to a callback belong to the module
 * and are valid only during that call: copy what you keep. The copy-out functions write into
 * buffers you own (see halvorn_crash_metadata). halvorn_version returns a static string. The
 * module itself is freed by halvorn_destroy and nothing else.
 */
#ifndef HALVORN_AR_H
#define HALVORN_AR_H

#include <stddef.h>

/* The library's version (also halvorn_version() at run time). */
#define HALVORN_VERSION_MAJOR 0
#define HALVORN_VERSION_MINOR 1
#define HALVORN_VERSION_PATCH 0

#ifdef __cplusplus
extern "C" {
#endif

/* The shared library exports every function declared here, and nothing else. */
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC visibility push(default)
#endif

typedef struct halvorn_module halvorn_module;

typedef enum halvorn_result {
    HALVORN_OK = 0,
    HALVORN_INVALID_ARGUMENT = -1, /* a null module or string, or a negative time */
    HALVORN_UNKNOWN_SCENE = -2,    /* no scene of that name */
    HALVORN_NOT_AVAILABLE = -3,    /* not built into this library (JNI) or not possible now */
    HALVORN_INTERNAL_ERROR = -4,   /* the module failed; details went to the log */
    HALVORN_QUEUE_FULL = -5        /* the message queue is full: send again after the next frame */
} halvorn_result;

/* What the module asked of its host (bit flags of halvorn_requests). */
enum {
    HALVORN_REQUEST_QUIT = 1,  /* "quit_ar": end the module (destroy it) */
    HALVORN_REQUEST_UNLOAD = 2 /* "unload_ar": unload the module, the host app keeps running */
};

typedef enum halvorn_log_level {
    HALVORN_LOG_INFO = 0,
    HALVORN_LOG_WARNING = 1,
    HALVORN_LOG_ERROR = 2
} halvorn_log_level;

/*
 * Receives one upstream request: its name (e.g. "device_list") and its payload (JSON, or "" when
 * empty; never null). Both strings belong to the module and are valid only during the call. The
 * request is answered, if at all, later through halvorn_send_message.
 */
typedef void (*halvorn_upstream_fn)(void* user_data, const char* name, const char* payload);

/* Receives one line of the module's log; `text` is valid only during the call. */
typedef void (*halvorn_log_fn)(void* user_data, halvorn_log_level level, const char* text);

/*
 * Creates the module with both scenes registered and none loaded. Only one module exists per
 * process at a time: returns NULL while another one exists.
 */
halvorn_module* halvorn_create(void);

/* Unloads the scene (its components see their destruction and may still send requests), then
 * frees the module. NULL is ignored. */
void halvorn_destroy(halvorn_module* module);

/* Loads a scene by name, replacing the loaded one. The platform feed's backends (below) are
 * installed for every service the process has not given a backend of its own. HALVORN_NOT_AVAILABLE
 * from a callback. */
halvorn_result halvorn_load_scene(halvorn_module* module, const char* scene_name);

/* Queues a host message for the entry point `entry_point` of the scene object `object_name`; it is
 * delivered at the start of the next frame. A message for an unknown object or entry point is
 * logged and dropped then. Thread-safe.
 * The queue holds at most HALVORN_MESSAGE_QUEUE_BYTES bytes of names and arguments: a message that
 * does not fit now returns HALVORN_QUEUE_FULL (nothing is queued; send it again after the next
 * frame); one larger than the whole bound returns HALVORN_INVALID_ARGUMENT. */
#define HALVORN_MESSAGE_QUEUE_BYTES (64u * 1024u * 1024u)
halvorn_result halvorn_send_message(halvorn_module* module, const char* object_name,
                                    const char* entry_point, const char* argument);

/* Queues a change of the application's focus (0 lost, non-zero gained), delivered like a
 * message. Thread-safe. */
halvorn_result halvorn_set_focus(halvorn_module* module, int focused);

/*
 * Sets the receiver of upstream requests, replacing any earlier receiver (callback or Java).
 * A NULL callback removes it: requests then fail and the module logs each failure.
 * A request whose name or payload holds a NUL character cannot be passed as C strings: it fails
 * (and is logged) instead of reaching the callback cut short.
 */
halvorn_result halvorn_set_upstream_callback(halvorn_module* module, halvorn_upstream_fn callback,
                                             void* user_data);

/*
 * Sends upstream requests to the static method receive(String, String) of the Java class
 * com.qz.ar.ArPlexaBridge through JNI. `java_vm` is the JavaVM*; `class_loader` (a jobject of
 * java.lang.ClassLoader, or NULL) is the application's class loader, through which the class is
 * looked up on every call (needed when requests are sent from threads the VM did not start; NULL
 * uses the loader that sees the class from the calling thread now, else the thread's context class
 * loader). The calling thread must be attached to the VM. Replaces any earlier receiver.
 * HALVORN_NOT_AVAILABLE when the library was built without JNI.
 */
halvorn_result halvorn_set_java_upstream(halvorn_module* module, void* java_vm, void* class_loader);

/* Sets the receiver of the module's log lines (NULL: the log goes to standard error). */
halvorn_result halvorn_set_log_callback(halvorn_module* module, halvorn_log_fn callback,
                                        void* user_data);

/*
 * Sets the folder the module reads its data assets from (the supported-model catalogue
 * supported_devices.json, sample device lists and AP information, the detector model and its
 * labels: the files of the repository's assets/ folder, installed into share/halvorn-ar/). NULL or
 * "" goes back to the default: the environment variable HALVORN_ASSETS when set, else the
 * share/halvorn-ar/ folder of the installation the library was loaded from, else the assets/
 * folder of the source tree the library was built from. A folder without supported_devices.json
 * is refused (HALVORN_INVALID_ARGUMENT, logged) and the folder in use is kept. Read when a scene
 * is loaded; halvorn_destroy goes back to the default.
 */
halvorn_result halvorn_set_asset_path(halvorn_module* module, const char* path);

/* The library's version, "MAJOR.MINOR.PATCH" (the HALVORN_VERSION_* macros of the library that
 * was built). The text is static; never NULL. */
const char* halvorn_version(void);

/* Sets the version of the host application (its package version), which the developer console's
 * "version" command prints. NULL or "" goes back to the default, the library's version. The text
 * is copied. */
halvorn_result halvorn_set_app_version(halvorn_module* module, const char* version);

/* Runs one frame that advances game time by `delta_seconds`: a finite number >= 0, else
 * HALVORN_INVALID_ARGUMENT and no frame. A longer step than HALVORN_MAX_FRAME_SECONDS (a stall, a
 * paused app) advances by that much only. HALVORN_NOT_AVAILABLE from a callback. */
#define HALVORN_MAX_FRAME_SECONDS (1.0f / 3.0f)
halvorn_result halvorn_step(halvorn_module* module, float delta_seconds);

/* Runs frames in real time at the module's target frame rate until the module asks to quit or
 * unload, or `max_seconds` have passed (0: no limit). Frames are clamped like halvorn_step's.
 * HALVORN_NOT_AVAILABLE from a callback. */
halvorn_result halvorn_run_realtime(halvorn_module* module, double max_seconds);

/* What the module has asked of its host so far: HALVORN_REQUEST_* flags (0 for NULL). */
int halvorn_requests(const halvorn_module* module);

/*
 * Crash-report metadata: key and value strings the module sets for the host's crash reporter
 * ("arClientVersion", "appType", ...). Thread-safe.
 *
 * The copy-out functions work like snprintf: they write at most buffer_size - 1 bytes and a NUL
 * into `buffer` (nothing when buffer_size is 0, where `buffer` may be NULL) and return the full
 * length of the text in bytes, without the NUL; a result >= buffer_size means the copy was cut
 * short: call again with a buffer of result + 1 bytes. They return -1 when there is no such key
 * or index (or the module or key is NULL). The caller owns the buffer; nothing is allocated for it.
 */
ptrdiff_t halvorn_crash_metadata(const halvorn_module* module, const char* key, char* buffer,
                                 size_t buffer_size);
/* Number of keys, and the key at `index` (0 .. count - 1, in the order the keys were first set). */
size_t halvorn_crash_metadata_count(const halvorn_module* module);
ptrdiff_t halvorn_crash_metadata_key(const halvorn_module* module, size_t index, char* buffer,
                                     size_t buffer_size);

/* ======================================================================================== */
/* The platform feed                                                                        */
/* ======================================================================================== */
/*
 * On a phone, the host (or its adapter for the phone's AR platform) hands the module every frame
 * what the platform gives: tracking, camera images, feature points, tracked images, raycast
 * answers, touches, the screen. The halvorn_feed_* functions take copies of what they are given
 * (the caller keeps ownership of every buffer; nothing is kept after the call) and stage it for the
 * next frame: it reaches the module in step 2 of that frame (the frame order is documented in the
 * engine's player). Values fed once stand until fed again.
 *
 * Every feed function checks all of its arguments before it changes anything: a null pointer, a
 * struct_size smaller than the struct's first version, a non-finite or out-of-range number, a
 * rotation that is not a unit quaternion, an unknown enumeration value, an image too small for its
 * size and strides: HALVORN_INVALID_ARGUMENT, logged, and nothing of the call is taken.
 *
 * Structs begin with struct_size: set it to sizeof the struct as your header declares it. Later
 * versions only add fields at the end; the module reads the fields the given size covers.
 *
 * The feed's backends are installed when a scene is loaded (halvorn_load_scene) for each service
 * the process has not installed a backend of its own for. Feed functions are called on the frame
 * thread; they may be called from callbacks.
 */

typedef struct halvorn_pose {
    float px, py, pz;     /* position, metres, in the session's space */
    float qx, qy, qz, qw; /* rotation, a unit quaternion */
} halvorn_pose;

/* The world-tracking session (values as the module's engine knows them). */
typedef enum halvorn_session_state {
    HALVORN_SESSION_NONE = 0,
    HALVORN_SESSION_UNSUPPORTED = 1,
    HALVORN_SESSION_CHECKING_AVAILABILITY = 2,
    HALVORN_SESSION_NEEDS_INSTALL = 3,
    HALVORN_SESSION_INSTALLING = 4,
    HALVORN_SESSION_READY = 5,
    HALVORN_SESSION_INITIALIZING = 6,
    HALVORN_SESSION_TRACKING = 7
} halvorn_session_state;

typedef enum halvorn_not_tracking_reason {
    HALVORN_NOT_TRACKING_NONE = 0,
    HALVORN_NOT_TRACKING_INITIALIZING = 1,
    HALVORN_NOT_TRACKING_RELOCALIZING = 2,
    HALVORN_NOT_TRACKING_INSUFFICIENT_LIGHT = 3,
    HALVORN_NOT_TRACKING_INSUFFICIENT_FEATURES = 4,
    HALVORN_NOT_TRACKING_EXCESSIVE_MOTION = 5,
    HALVORN_NOT_TRACKING_UNSUPPORTED = 6,
    HALVORN_NOT_TRACKING_CAMERA_UNAVAILABLE = 7
} halvorn_not_tracking_reason;

/* Session state and the camera's pose. While the state is not HALVORN_SESSION_TRACKING the pose
 * is kept but not applied to the AR camera. */
typedef struct halvorn_tracking {
    size_t struct_size;
    int session_state;        /* halvorn_session_state */
    int not_tracking_reason;  /* halvorn_not_tracking_reason; meaningful while not tracking */
    halvorn_pose camera_pose; /* the camera in the session's space */
} halvorn_tracking;
halvorn_result halvorn_feed_tracking(halvorn_module* module, const halvorn_tracking* tracking);

/* The camera's intrinsics in pixels of an image of image_width x image_height; the module's AR
 * camera takes its vertical field of view from fy and image_height. */
typedef struct halvorn_camera_intrinsics {
    size_t struct_size;
    double fx, fy; /* focal lengths, > 0 */
    double cx, cy; /* principal point */
    int image_width, image_height;
} halvorn_camera_intrinsics;
halvorn_result halvorn_feed_camera_intrinsics(halvorn_module* module,
                                              const halvorn_camera_intrinsics* intrinsics);

typedef enum halvorn_image_format {
    HALVORN_IMAGE_RGBA = 0, /* plane 0: 4 bytes a pixel, R G B A */
    HALVORN_IMAGE_I420 = 1, /* planes 0 Y, 1 U, 2 V; U and V at half width and height */
    HALVORN_IMAGE_NV12 = 2, /* planes 0 Y, 1 interleaved U V at half width and height */
    HALVORN_IMAGE_NV21 = 3  /* planes 0 Y, 1 interleaved V U at half width and height */
} halvorn_image_format;

typedef enum halvorn_orientation {
    HALVORN_PORTRAIT = 0,
    HALVORN_PORTRAIT_UPSIDE_DOWN = 1,
    HALVORN_LANDSCAPE_LEFT = 2,
    HALVORN_LANDSCAPE_RIGHT = 3
} halvorn_orientation;

/* One camera frame as a CPU image, rows from the top of the picture. YUV images are full-range
 * BT.601; width and height of the 4:2:0 layouts may be odd (chroma planes then round up).
 * row_stride is in bytes (>= the row's bytes); pixel_stride is the step between samples of a
 * chroma plane (1 for I420, 2 for NV12/NV21; 0 takes that default). A plane must hold all of its
 * rows: (rows - 1) * row_stride + the last row's bytes <= plane_size. Unused planes are ignored. */
typedef struct halvorn_camera_image {
    size_t struct_size;
    int format; /* halvorn_image_format */
    int width, height;
    const unsigned char* planes[3];
    size_t plane_size[3]; /* bytes readable at planes[i] */
    size_t row_stride[3];
    size_t pixel_stride[3];
    long long timestamp_ns;  /* capture time on the platform's clock */
    int display_orientation; /* halvorn_orientation the picture is shown in */
} halvorn_camera_image;
halvorn_result halvorn_feed_camera_image(halvorn_module* module, const halvorn_camera_image* image);

/* The feature points of one point cloud, replacing that cloud's points (count 0: none yet).
 * Clouds are told apart by a non-zero id. */
halvorn_result halvorn_feed_feature_points(halvorn_module* module, unsigned long long cloud_id,
                                           const float* xyz, size_t count);
/* The platform dropped the cloud. */
halvorn_result halvorn_feed_feature_points_removed(halvorn_module* module,
                                                   unsigned long long cloud_id);

/* ---- Reference images: the module tells what it wants tracked. ---- */

/* Number of images in the module's current reference library (0 before a scene composed one). The
 * library only grows while a scene lives (images added at run time join at the end); a scene load
 * starts a new one. Watch halvorn_reference_image_generation to see a change. */
size_t halvorn_reference_image_count(const halvorn_module* module);
/* Changes whenever the library is replaced or grows. */
unsigned long long halvorn_reference_image_generation(const halvorn_module* module);

typedef struct halvorn_reference_image {
    size_t struct_size;
    const char* name;          /* NUL-terminated UTF-8 */
    const char* guid;          /* the entry's identity */
    const unsigned char* rgba; /* width * height * 4 bytes, rows from the top */
    int width, height;         /* pixels */
    float physical_width;      /* metres; 0 when the module gave none */
} halvorn_reference_image;
/* Fills `image` with entry `index`. The pointers belong to the module and stay valid until a
 * scene load replaces the library or the module is destroyed (images joining the library leave
 * them alone). HALVORN_INVALID_ARGUMENT for an index out of range. */
halvorn_result halvorn_reference_image_at(const halvorn_module* module, size_t index,
                                          halvorn_reference_image* image);

typedef enum halvorn_tracking_state {
    HALVORN_TRACKING_NONE = 0,
    HALVORN_TRACKING_LIMITED = 1,
    HALVORN_TRACKING_TRACKING = 2
} halvorn_tracking_state;

typedef struct halvorn_tracked_image {
    size_t struct_size;
    unsigned long long trackable_id; /* stable for the physical copy; not 0 */
    size_t reference_index;          /* the library entry it was recognised as */
    halvorn_pose pose;               /* world pose, the image's plane */
    int tracking_state;              /* halvorn_tracking_state */
} halvorn_tracked_image;
/* Every image the platform knows now (count 0: none). Images left out are gone. */
halvorn_result halvorn_feed_tracked_images(halvorn_module* module,
                                           const halvorn_tracked_image* images, size_t count);

/* ---- Raycasts: requests go up, answers come back. ---- */

typedef enum halvorn_trackable_type {
    HALVORN_TRACKABLE_PLANE_WITHIN_POLYGON = 1,
    HALVORN_TRACKABLE_PLANE_WITHIN_BOUNDS = 2,
    HALVORN_TRACKABLE_PLANE_INFINITE = 4,
    HALVORN_TRACKABLE_PLANE_ESTIMATED = 8,
    HALVORN_TRACKABLE_FEATURE_POINT = 16
} halvorn_trackable_type;

/* The module casts a ray from a screen point (pixels, origin lower left) for the kinds in `types`
 * (halvorn_trackable_type flags). Answer with halvorn_feed_raycast_hits, inside the call (the
 * module uses the hits at once) or later (the module uses the latest answer for that point on its
 * next raycast there). */
typedef void (*halvorn_raycast_fn)(void* user_data, unsigned long long request_id, float x, float y,
                                   unsigned types);
halvorn_result halvorn_set_raycast_callback(halvorn_module* module, halvorn_raycast_fn callback,
                                            void* user_data);

typedef struct halvorn_raycast_hit {
    size_t struct_size;
    halvorn_pose pose; /* where the ray met it, world space */
    float distance;    /* metres from the camera, >= 0 */
    unsigned type;     /* one halvorn_trackable_type */
    unsigned long long trackable_id;
} halvorn_raycast_hit;
/* The hits of request `request_id` (count 0: none). HALVORN_INVALID_ARGUMENT for an id never
 * asked. */
halvorn_result halvorn_feed_raycast_hits(halvorn_module* module, unsigned long long request_id,
                                         const halvorn_raycast_hit* hits, size_t count);

/* ---- Anchors: the module adds and removes them; the platform keeps them. ---- */

/* added != 0: the module made anchor `anchor_id` at `pose`; 0: it removed it. */
typedef void (*halvorn_anchor_fn)(void* user_data, unsigned long long anchor_id, int added,
                                  const halvorn_pose* pose);
halvorn_result halvorn_set_anchor_callback(halvorn_module* module, halvorn_anchor_fn callback,
                                           void* user_data);
/* The platform moved an anchor or changed how well it tracks it (halvorn_tracking_state; NONE
 * when the platform lost it). HALVORN_INVALID_ARGUMENT for an unknown anchor. */
halvorn_result halvorn_feed_anchor(halvorn_module* module, unsigned long long anchor_id,
                                   const halvorn_pose* pose, int tracking_state);

/* ---- Touches, screen, device. ---- */

typedef enum halvorn_touch_phase {
    HALVORN_TOUCH_BEGAN = 0,
    HALVORN_TOUCH_MOVED = 1,
    HALVORN_TOUCH_STATIONARY = 2,
    HALVORN_TOUCH_ENDED = 3,
    HALVORN_TOUCH_CANCELED = 4
} halvorn_touch_phase;

typedef struct halvorn_touch {
    size_t struct_size;
    int finger_id;
    int phase;  /* halvorn_touch_phase */
    float x, y; /* screen pixels, origin at the lower left */
} halvorn_touch;
/* A touch, delivered in the next frame. The first finger down is the module's pointer: the UI
 * takes its press, moves and release as a phone's screen would (a release over the pressed button
 * clicks it); a cancelled touch clicks nothing. Other fingers are ignored. */
halvorn_result halvorn_feed_touch(halvorn_module* module, const halvorn_touch* touch);

typedef struct halvorn_screen {
    size_t struct_size;
    int width, height;                             /* pixels, > 0 */
    int orientation;                               /* halvorn_orientation */
    float safe_x, safe_y, safe_width, safe_height; /* safe area in pixels, inside the screen */
} halvorn_screen;
halvorn_result halvorn_feed_screen(halvorn_module* module, const halvorn_screen* screen);

/* The device's model ("Pixel 7") and operating-system text ("Android OS 13 / API-33"); NULL keeps
 * the current one. */
halvorn_result halvorn_feed_device(halvorn_module* module, const char* model, const char* os);

/* The time UTC now, in 100-nanosecond ticks since 1970-01-01; from then on the module's clock
 * advances with game time. For hosts that replay a run; the system clock is used otherwise. */
halvorn_result halvorn_feed_utc_time(halvorn_module* module, long long ticks);
/* Seeds the module's random numbers (for a reproducible run). */
halvorn_result halvorn_feed_random_seed(halvorn_module* module, unsigned seed);

/* ---- What the module gives back. ---- */

typedef enum halvorn_haptic {
    HALVORN_HAPTIC_LIGHT_IMPACT = 0,
    HALVORN_HAPTIC_MEDIUM_IMPACT = 1
} halvorn_haptic;
typedef void (*halvorn_haptic_fn)(void* user_data, int impulse);
halvorn_result halvorn_set_haptic_callback(halvorn_module* module, halvorn_haptic_fn callback,
                                           void* user_data);
/* A one-shot sound by name ("click", ...); `clip` is valid only during the call. */
typedef void (*halvorn_sound_fn)(void* user_data, const char* clip);
halvorn_result halvorn_set_sound_callback(halvorn_module* module, halvorn_sound_fn callback,
                                          void* user_data);

/* A video the module plays (the calibration guide, ...): the clip's name, what happened and the
 * clip's length in seconds, for a host that shows the pictures itself. `clip` is valid only during
 * the call. */
typedef enum halvorn_video_event {
    HALVORN_VIDEO_STARTED = 0,
    HALVORN_VIDEO_PAUSED = 1,
    HALVORN_VIDEO_STOPPED = 2,
    HALVORN_VIDEO_ENDED = 3
} halvorn_video_event;
typedef void (*halvorn_video_fn)(void* user_data, const char* clip, int event, double length);
halvorn_result halvorn_set_video_callback(halvorn_module* module, halvorn_video_fn callback,
                                          void* user_data);

/* The app state machine changed state: names as the module logs them ("Calibration", ...). A
 * scene load is told as old_state "" and new_state the scene's name. Strings valid during the
 * call only. */
typedef void (*halvorn_state_fn)(void* user_data, const char* old_state, const char* new_state);
halvorn_result halvorn_set_state_callback(halvorn_module* module, halvorn_state_fn callback,
                                          void* user_data);

/* Draws the module's UI as an RGBA overlay of the screen's size (rows from the top, straight
 * alpha, transparent where there is no UI) to composite over the camera preview. Sets *width and
 * *height to the screen's size, then writes width * height * 4 bytes into `rgba`;
 * HALVORN_INVALID_ARGUMENT (with the size set) when `rgba` is NULL or `buffer_size` is smaller:
 * call with NULL to learn the size. Drawing is work for the frame thread (milliseconds): ask when
 * the host shows a frame, between steps. HALVORN_NOT_AVAILABLE from a callback. */
halvorn_result halvorn_draw_overlay(halvorn_module* module, unsigned char* rgba, size_t buffer_size,
                                    int* width, int* height);

#if defined(__GNUC__) || defined(__clang__)
#pragma GCC visibility pop
#endif

#ifdef __cplusplus
}
#endif

#endif /* HALVORN_AR_H */
