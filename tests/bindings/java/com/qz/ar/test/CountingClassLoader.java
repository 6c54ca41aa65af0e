package com.qz.ar.test;

import java.io.File;
import java.net.MalformedURLException;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The application's class loader in the JNI tests: loads classes from a folder that is not on the
 * system class path, and counts how often each class name was asked for.
 */
public final class CountingClassLoader extends URLClassLoader {
    private final ConcurrentHashMap<String, AtomicInteger> requests = new ConcurrentHashMap<>();

    public CountingClassLoader(String folder) throws MalformedURLException {
        super(new URL[] {new File(folder).toURI().toURL()}, ClassLoader.getSystemClassLoader());
    }

    @Override
    public Class<?> loadClass(String name) throws ClassNotFoundException {
        requests.computeIfAbsent(name, k -> new AtomicInteger()).incrementAndGet();
        return super.loadClass(name);
    }

    public int requestsFor(String name) {
        AtomicInteger n = requests.get(name);
        return n == null ? 0 : n.get();
    }
}
