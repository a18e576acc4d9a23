"""The stand-in for the skin's font in a test prefix: the same registry file that the shared
prefix takes (cmake/MakeWinePrefix.cmake), so both show the skin's texts in one face."""

import os
import subprocess

SKIN_FONT_SUBSTITUTE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                                    "cmake", "wine_skin_font.reg")


def take_skin_font_substitute(wine, env):
    """Imports the substitute into the prefix `env` names; the caller stops the Wine server."""
    registry_file = "Z:" + os.path.normpath(SKIN_FONT_SUBSTITUTE).replace("/", "\\")
    subprocess.run([wine, "reg", "import", registry_file], env=env, check=True, capture_output=True)
