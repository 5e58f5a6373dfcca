"""Opening the page explorer's pages in Debian's chromium, headless, through its
chromedriver and python3-selenium: the one way the tests, the benchmark and the
documentation pictures drive the page. Nothing is downloaded: the browser and its
driver are the distribution's, the profile is fresh and the network is not used."""

import os
import shutil
import tempfile
import time

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


def missing():
    """What the page's browser runs lack on this machine, or None."""
    for path, package in ((CHROMIUM, "chromium"), (CHROMEDRIVER, "chromium-driver")):
        if not os.access(path, os.X_OK):
            return f"{path} is missing (Debian package {package}; tools/ensure_deps.sh browser)"
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "selenium is missing (Debian package python3-selenium; tools/ensure_deps.sh browser)"
    return None


class Browser:
    """A headless chromium with a fresh profile, ended with close()."""

    def __init__(self, width=1500, height=900, extra_args=()):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        self.profile = tempfile.mkdtemp(prefix="tarvel-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for arg in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                    "--disable-background-networking", "--disable-component-update", "--disable-sync",
                    "--disable-dev-shm-usage", f"--user-data-dir={self.profile}",
                    f"--window-size={width},{height}", *extra_args):
            options.add_argument(arg)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        # The page says itself when it has loaded (window.tarvelLoaded): get() returns at once.
        options.page_load_strategy = "none"
        # The browser and its driver are the distribution's own programs: a sanitizer
        # runtime preloaded into the tests' interpreter is not theirs to load.
        env = {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS")}
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER, env=env), options=options)
        self.driver.set_script_timeout(600)

    def open(self, path, fragment="", timeout=300):
        """Opens the page file (with a fragment) and waits until it has loaded or said
        why not; returns window.tarvelLoaded."""
        self.driver.get("file://" + os.path.abspath(path) + fragment)
        return self.wait_loaded(timeout)

    def wait_loaded(self, timeout=300):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            loaded = self.driver.execute_script("return window.tarvelLoaded || null")
            if loaded:
                return loaded
            time.sleep(0.05)
        raise TimeoutError("the page did not load")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def console(self):
        """The browser's log since the last call: (level, message) pairs."""
        return [(e["level"], e["message"]) for e in self.driver.get_log("browser")]

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)
