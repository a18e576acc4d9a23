#!/usr/bin/python3
"""Starts or stops the local services for a test tree whose programs cannot start them.

  local_services_fixture.py start <run folder> <local_services.py argument>...
  local_services_fixture.py stop <run folder>

start makes the run folder afresh (behaviour.json, requests.log, files/, the
services' own output in services.log), starts the services detached from the caller
(a CTest fixture's set-up must end while they go on) and returns once they listen.
stop ends the services that the run folder's ready file names.
"""

import os
import shutil
import signal
import subprocess
import sys
import time

START_LIMIT = 20.0
STOP_LIMIT = 5.0
SERVICES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "local_services",
                        "local_services.py")
# Long enough for the longest test run that uses them; stop ends them sooner.
LIFETIME = "3600"


def is_running(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    return True


def stop(run):
    try:
        with open(os.path.join(run, "ready"), encoding="ascii") as ready:
            pid = int(ready.read().strip())
    except (OSError, ValueError):
        return 0
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return 0
    deadline = time.monotonic() + STOP_LIMIT
    while is_running(pid) and time.monotonic() < deadline:
        time.sleep(0.05)
    if is_running(pid):
        os.kill(pid, signal.SIGKILL)
    os.remove(os.path.join(run, "ready"))
    return 0


def start(run, service_arguments):
    stop(run)
    shutil.rmtree(run, ignore_errors=True)
    os.makedirs(os.path.join(run, "files"))
    with open(os.path.join(run, "behaviour.json"), "w", encoding="ascii") as behaviour:
        behaviour.write("{}")
    ready = os.path.join(run, "ready")
    command = [sys.executable, SERVICES, *service_arguments, "--files", os.path.join(run, "files"),
               "--behaviour", os.path.join(run, "behaviour.json"), "--log", os.path.join(run, "requests.log"),
               "--ready", ready, "--lifetime", LIFETIME]
    with open(os.path.join(run, "services.log"), "wb") as output:
        services = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
                                    start_new_session=True)
    deadline = time.monotonic() + START_LIMIT
    while not os.path.exists(ready):
        if services.poll() is not None or time.monotonic() > deadline:
            with open(os.path.join(run, "services.log"), encoding="utf-8", errors="replace") as log:
                sys.stderr.write(log.read())
            sys.exit("local services did not come up")
        time.sleep(0.05)
    print(f"local services listening, run folder {run}")
    return 0


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "start":
        return start(sys.argv[2], sys.argv[3:])
    if len(sys.argv) == 3 and sys.argv[1] == "stop":
        return stop(sys.argv[2])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
