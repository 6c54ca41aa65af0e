package com.qz.ar;

import java.util.ArrayList;
import java.util.List;

/** Stand-in for the host's bridge class: records every request it receives. */
public final class ArPlexaBridge {
    private static final List<String> received = new ArrayList<>();

    private ArPlexaBridge() {}

    /** The module's upstream entry: request name, then payload. */
    public static synchronized void receive(String name, String payload) {
        received.add(name);
        received.add(payload);
    }

    /** Everything received so far, two strings per request, oldest first; clears the record. */
    public static synchronized String[] takeReceived() {
        String[] out = received.toArray(new String[0]);
        received.clear();
        return out;
    }

    /** A host method that fails. */
    public static void refuse(String name, String payload) {
        throw new IllegalStateException("refused " + name);
    }

    /** Same parameters as receive but not void: not a valid target. */
    public static int counted(String name, String payload) {
        return name.length() + payload.length();
    }

    /** Not static: not a valid target. */
    public void instanceReceive(String name, String payload) {}
}
