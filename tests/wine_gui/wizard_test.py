"""The wizard of ovelstra_setup.exe under wine64, end to end, as the Linux end-to-end tests run it:

  wizard_test.py install_by_mouse | install_by_keyboard | download_failure [<log pixels>]

Each case has a desktop and a prefix of its own, at 96 DPI unless <log pixels> says otherwise;
pictures of each page go to <build>/e2e-pictures/wine_gui_<case>[_<log pixels>dpi]/.
"""

import os
import signal
import subprocess
import sys

from wizard_driver import (CONFIGURATION_PAGE, FINISH_PAGE, PATH_AREA_SHOWN, PRODUCT_TITLE, PROGRESS_PAGE,
                           Expectations, Wizard, slow_answer, wait_until_or_none)

CHOSEN_DIRECTORY = r"C:\Program Files (x86)"
PRODUCT_DIRECTORY = CHOSEN_DIRECTORY + r"\Ovelstra"
VERSION = "9.2.190"
# system/include/system/registration.h; the installer writes into the 32-bit view.
PRODUCT_KEY = r"HKLM\Software\Ovelstra"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ovelstra"
SHORTCUT = r"C:\users\Public\Desktop\Ovelstra.lnk"
# Each file of the demo product as installed, and where the build has it.
PRODUCT_FILES = {
    "Ovelstra.exe": os.path.join(os.environ.get("OVELSTRA_DEMO_PRODUCT_DIR", ""), "Ovelstra.exe"),
    "unins000.exe": os.path.join(os.environ.get("OVELSTRA_DEMO_PRODUCT_DIR", ""), "unins000.exe"),
    "readme.txt": os.path.join(os.environ.get("OVELSTRA_DEMO_PRODUCT_SOURCE", ""), "readme.txt"),
    r"data\settings.default.ini": os.path.join(os.environ.get("OVELSTRA_DEMO_PRODUCT_SOURCE", ""), "data",
                                               "settings.default.ini"),
}
START_HEIGHT, PATH_AREA_HEIGHT, FINISH_HEIGHT = 415, 475, 339


def read_bytes(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except OSError:
        return None


def shortcut_fields(path):
    result = subprocess.run(["lnkinfo", path], capture_output=True, text=True)
    fields = {}
    for line in result.stdout.splitlines():
        name, colon, value = line.partition(":")
        if colon:
            fields.setdefault(name.strip(), value.strip())
    return fields if result.returncode == 0 else None


def expect_installed_and_started(wizard, check):
    """What a whole install leaves: the product's files, its keys in the 32-bit view (and
    under WOW6432Node in the 64-bit one), the desktop shortcut, the reports, and the product
    started with what it read."""
    for installed, built in PRODUCT_FILES.items():
        check.expect(read_bytes(wizard.host(PRODUCT_DIRECTORY + "\\" + installed)) == read_bytes(built),
                     f"{installed} as built")
    check.expect(not os.path.exists(wizard.host(PRODUCT_DIRECTORY + r"\.lifile")), "no .lifile left")
    check.expect(not os.path.exists(wizard.user_temp("ovelstra.zip")), "no archive left")

    desktop = wizard.desktop
    product_values = {"installdir": CHOSEN_DIRECTORY, "version": VERSION, "alluser": "1"}
    uninstall_values = {
        "displayname": "Ovelstra",
        "uninstallstring": f'"{PRODUCT_DIRECTORY}\\unins000.exe"',
        "displayicon": PRODUCT_DIRECTORY + r"\Ovelstra.exe",
        "publisher": "Harnwick Technology Co., Ltd",
        "helplink": "https://" + wizard.services.web_host(),
        "displayversion": VERSION,
        "installlocation": PRODUCT_DIRECTORY,
    }
    for key, values in ((PRODUCT_KEY, product_values), (UNINSTALL_KEY, uninstall_values)):
        check.equal(desktop.reg_values(key, 32), values, f"{key} in the 32-bit view")
        redirected = key.replace(r"HKLM\Software", r"HKLM\Software\WOW6432Node")
        check.equal(desktop.reg_values(redirected, 64), values, f"{redirected} in the 64-bit view")
        check.equal(desktop.reg_values(key, 64), None, f"{key} in the 64-bit view")

    shortcut = shortcut_fields(wizard.host(SHORTCUT))
    check.expect(shortcut is not None, "a readable Ovelstra.lnk on the all-users desktop")
    if shortcut:
        check.equal(shortcut.get("Local path"), PRODUCT_DIRECTORY + r"\Ovelstra.exe", "the shortcut's target")
        check.equal(shortcut.get("Working directory"), PRODUCT_DIRECTORY, "the shortcut's working directory")

    reports = wizard.services.requests_to("report")
    check.equal([path for path, _ in reports], ["/install_start", "/install_end"], "the reports")
    if len(reports) == 2:
        check.equal(reports[0][1], "soft=ovelstra&system=win&lang=en", "the start report")
        check.matches(r"soft=ovelstra&status=0&tm=[0-9]+&system=win&error=success&lang=en", reports[1][1],
                      "the end report")
    check.equal(wizard.browser_starts(), [], "browser starts")

    product = wait_until_or_none(lambda: wizard.desktop.find_window(PRODUCT_TITLE), 30)
    check.expect(product, "the product's window")
    if product:
        wizard.desktop.screenshot(os.path.join(wizard.pictures, "product.png"), product)
    note = read_bytes(wizard.user_temp("ovelstra-started.txt"))
    check.equal(note, f"Ovelstra {VERSION} is installed in {PRODUCT_DIRECTORY}".encode(), "the product's note")


def slow_services(wizard):
    # The report and version services answer after a wait, so that the progress page stays.
    services = wizard.services
    services.set_behaviour(services.behaviour({
        "report": slow_answer('{"code":0,"msg":"ok"}', 3),
        "version": slow_answer(services.primary_mirror_answer(), 3)}))


def install_by_mouse(wizard, check):
    slow_services(wizard)
    wizard.start()
    start = wizard.geometry()
    check.equal(wizard.layout_size(), (656, START_HEIGHT), "the first page's size")
    wizard.screenshot("configuration")

    # Prepared ahead: the second shows for the few seconds the version service takes to answer.
    progress_page = wizard.look(PROGRESS_PAGE, ["btn_hide"])
    version_asked = wizard.look(PROGRESS_PAGE, ["slr_progress", "progress_tip"], texts=[("progress_tip", "2%")],
                                progress=[("slr_progress", 2)])
    wizard.click(CONFIGURATION_PAGE, "btn_install")
    check.expect(wizard.wait_until_shown(progress_page), "the progress page")
    wizard.screenshot("progress")
    check.expect(wizard.wait_until_shown(version_asked, 10), "the progress page while the version is asked")
    if not check.expect(wizard.wait_for_height(FINISH_HEIGHT, 60), "the finish page"):
        return
    check.equal(wizard.geometry()[:2], start[:2], "the finish page where the first one was")
    check.expect(wizard.wait_until_shown(wizard.look(FINISH_PAGE, ["btn_exec"])), "the finish page painted")
    wizard.screenshot("finish")

    wizard.click(FINISH_PAGE, "btn_exec")
    check.equal(wizard.wait_for_exit(20), 0, "the installer's exit code")
    expect_installed_and_started(wizard, check)


def install_by_keyboard(wizard, check):
    slow_services(wizard)
    wizard.start()
    # Reading order: Minimize, Close, INSTALL, License Agreement, Customize Installation.
    wizard.press("Tab", 5)
    check.expect(wizard.wait_until_focused(CONFIGURATION_PAGE, "btn_show_more"), "the ring on Customize Installation")
    wizard.screenshot("focus-on-customize")
    wizard.key("space")
    if not check.expect(wizard.wait_for_height(PATH_AREA_HEIGHT, 10), "Space opened the install-path area"):
        return
    check.expect(wizard.wait_until_shown(wizard.look(PATH_AREA_SHOWN, ["btn_select_dir"])), "the path area painted")
    wizard.screenshot("path-area")
    wizard.press("shift+Tab", 2)
    check.expect(wizard.wait_until_focused(PATH_AREA_SHOWN, "btn_install"), "the ring on INSTALL")
    wizard.key("Return")
    check.expect(wizard.wait_for_height(START_HEIGHT, 10), "Return on INSTALL closed the install-path area")
    check.expect(wizard.wait_until_shown(wizard.look(PROGRESS_PAGE, ["btn_hide"])), "the progress page")
    wizard.screenshot("progress")
    if not check.expect(wizard.wait_for_height(FINISH_HEIGHT, 60), "the finish page"):
        return
    # Minimize, Close, Start Now.
    wizard.press("Tab", 3)
    check.expect(wizard.wait_until_focused(FINISH_PAGE, "btn_exec"), "the ring on Start Now")
    wizard.screenshot("finish")
    wizard.key("Return")
    check.equal(wizard.wait_for_exit(20), 0, "the installer's exit code")
    expect_installed_and_started(wizard, check)


def download_failure(wizard, check):
    reset = '{"mode": "reset"}'
    wizard.services.set_behaviour(wizard.services.behaviour({"mirror1": reset, "mirror2": reset, "mirror3": reset}))
    wizard.start()
    failed = wizard.look(PROGRESS_PAGE, ["progress_tip"], texts=[("progress_tip", "download error")])
    wizard.click(CONFIGURATION_PAGE, "btn_install")
    check.expect(wait_until_or_none(wizard.browser_starts, 60), "the browser started")
    check.expect(wizard.wait_until_shown(failed, 10), "download error on the progress page")
    wizard.screenshot("download-error")
    # Room for a second start that must not come.
    wait_until_or_none(lambda: len(wizard.browser_starts()) > 1, 2)
    check.equal(wizard.browser_starts(), [wizard.services.download_guide_url()], "the browser's starts")

    for mirror in ("mirror1", "mirror2", "mirror3"):
        check.equal(len(wizard.services.requests_to(mirror)), 1, f"requests to {mirror}")
    reports = wizard.services.requests_to("report")
    check.matches(r"soft=ovelstra&status=1&tm=[0-9]+&system=win&error=.+&lang=en",
                  reports[-1][1] if reports else None, "the end report")
    check.expect("error=success" not in (reports[-1][1] if reports else ""), "the end report names an error")
    check.expect(not os.path.exists(wizard.host(PRODUCT_DIRECTORY + r"\Ovelstra.exe")), "nothing installed")
    check.equal(wizard.desktop.reg_values(PRODUCT_KEY, 32), None, "no product key")

    # A failed install can still be closed by the system.
    wizard.key("alt+F4")
    check.equal(wizard.wait_for_exit(15), 0, "the installer's exit code after Alt+F4")


CASES = {case.__name__: case for case in (install_by_mouse, install_by_keyboard, download_failure)}


def give_up(*_):
    raise TimeoutError("the case did not end in time")


def main():
    if len(sys.argv) not in (2, 3) or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    # A hang ends in a traceback, and the desktop is still taken down, before CTest's time-out.
    signal.signal(signal.SIGALRM, give_up)
    signal.alarm(270)
    case = sys.argv[1]
    log_pixels = int(sys.argv[2]) if len(sys.argv) == 3 else 96
    check = Expectations()
    suffix = "" if log_pixels == 96 else f"_{log_pixels}dpi"
    with Wizard(f"wine_gui_{case}{suffix}", log_pixels) as wizard:
        CASES[case](wizard, check)
    return check.verdict()


if __name__ == "__main__":
    sys.exit(main())
