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
 * THREADS. The module runs on one thread, the frame thread: the thread that calls
 * halvorn_create, halvorn_load_scene, halvorn_step, halvorn_run_realtime, halvorn_requests, the
 * setters and halvorn_destroy, one call at a time. halvorn_send_message, halvorn_set_focus,
 * halvorn_version and the crash-metadata readers may be called from any thread at any time while
 * the module exists.
 *
 * CALLBACKS run on the frame thread, inside halvorn_step, halvorn_run_realtime,
 * halvorn_load_scene or halvorn_destroy. From a callback call only the thread-safe functions
 * above (typically halvorn_send_message, to answer a request); never halvorn_step,
 * halvorn_run_realtime, halvorn_load_scene or halvorn_destroy.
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
    HALVORN_INTERNAL_ERROR = -4    /* the module failed; details went to the log */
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

/* Loads a scene by name, replacing the loaded one. Inside a frame (from a callback) the load
 * happens at the end of the frame. */
halvorn_result halvorn_load_scene(halvorn_module* module, const char* scene_name);

/* Queues a host message for the entry point `entry_point` of the scene object `object_name`; it is
 * delivered at the start of the next frame. A message for an unknown object or entry point is
 * logged and dropped then. Thread-safe. */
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

/* Runs one frame that advances game time by `delta_seconds` (>= 0). */
halvorn_result halvorn_step(halvorn_module* module, float delta_seconds);

/* Runs frames in real time at the module's target frame rate until the module asks to quit or
 * unload, or `max_seconds` have passed (0: no limit). */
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

#if defined(__GNUC__) || defined(__clang__)
#pragma GCC visibility pop
#endif

#ifdef __cplusplus
}
#endif

#endif /* HALVORN_AR_H */
