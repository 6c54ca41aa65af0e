/*
 * A minimal host: creates the module, loads the rack scene and the access-point scene, steps
 * frames in each and prints what the module asked of its host. Exits non-zero when a call fails
 * or when the rack scene never asks for the device list with a non-empty supported-model list
 * (which it reads from the installed assets, found without any setting).
 */
#include <halvorn_ar.h>

#include <stdio.h>
#include <string.h>

struct host {
    int device_list_requests;
    int supported_models_seen;
};

static void on_request(void* user_data, const char* name, const char* payload) {
    struct host* host = (struct host*)user_data;
    printf("request  %s %.60s\n", name, payload);
    if (strcmp(name, "device_list") == 0) {
        ++host->device_list_requests;
        if (strcmp(payload, "[]") != 0) host->supported_models_seen = 1;
    }
}

static void on_log(void* user_data, halvorn_log_level level, const char* text) {
    (void)user_data;
    if (level == HALVORN_LOG_ERROR) printf("error    %s\n", text);
}

static int step_frames(halvorn_module* module, const char* scene, int frames) {
    for (int i = 0; i < frames; ++i)
        if (halvorn_step(module, 1.0f / 60.0f) != HALVORN_OK) {
            printf("frame %d of %s failed\n", i, scene);
            return 1;
        }
    printf("scene    %s: %d frames\n", scene, frames);
    return 0;
}

int main(void) {
    struct host host = {0, 0};
    printf("halvorn-ar %s (header %d.%d.%d)\n", halvorn_version(), HALVORN_VERSION_MAJOR,
           HALVORN_VERSION_MINOR, HALVORN_VERSION_PATCH);
    halvorn_module* module = halvorn_create();
    if (!module) return 1;
    halvorn_set_upstream_callback(module, on_request, &host);
    halvorn_set_log_callback(module, on_log, NULL);
    halvorn_set_app_version(module, "minimal-host 1.0");
    int failed = halvorn_load_scene(module, "VazizuvIRScene") != HALVORN_OK ||
                 step_frames(module, "VazizuvIRScene", 120);
    /* The access-point experience is a build option of the library. */
    halvorn_result ap = halvorn_load_scene(module, "APRFARScene");
    if (ap == HALVORN_UNKNOWN_SCENE)
        printf("scene    APRFARScene: not in this build\n");
    else
        failed |= ap != HALVORN_OK || step_frames(module, "APRFARScene", 60);
    halvorn_destroy(module);
    if (host.device_list_requests == 0 || !host.supported_models_seen) {
        printf("the rack scene asked for no device list with supported models\n");
        failed = 1;
    }
    return failed;
}
