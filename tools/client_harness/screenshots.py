#!/usr/bin/env python3
"""Makes the user guide's pictures from the real client: the e2e test build under Xvfb against the demo
dashboard (scripts/demo) served over https on 127.0.0.1, one scene at a time, each captured as a person
would see it, then made small (a palette of few colours, with pngquant).

    screenshots.py --config BUILD/tests/e2e/korvelle_e2e.json --pages scripts/demo --out docs/images

The scenes: the window with the dashboard, the strip naming another site, the full-screen notice, the
permission prompt, the certificate picker and the load-failure page. Each runs in a profile of its own
in a temporary folder. Exit status 0 when every picture was written, 1 otherwise.
"""

import argparse
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import demo  # noqa: E402
import harness  # noqa: E402
import smart_card  # noqa: E402

# The window's smallest size: the screen it fills, and so the pictures' size.
SCREEN = (1024, 700)
COLOURS = 64

# Scripts a scene adds to the demo dashboard; report(event) tells the server what happened.
REPORT = """function report(event) {
    fetch("/report", {method: "POST", headers: {"Content-Type": "application/json"},
                      body: JSON.stringify({event: event})});
}
"""
SCENES = {
    "dashboard": "",
    # The dashboard's own server under another name of this machine: another origin, so the strip shows.
    "site-strip": """if (location.hostname === "127.0.0.1")
    window.addEventListener("load", () => setTimeout(() => location.assign(`https://localhost:${location.port}/`), 500));
else
    window.addEventListener("load", () => setTimeout(() => report("elsewhere"), 300));
""",
    "full-screen": """document.addEventListener("click", () => document.querySelector("main").requestFullscreen());
document.addEventListener("fullscreenchange", () => report("full-screen"));
""",
    "permission-prompt": """document.addEventListener("click", () => Notification.requestPermission());
""",
    # The dashboard's server is stopped before the client starts (see shoot()).
    "load-failure": "",
}


def pages_for(source, folder, scene):
    """The demo dashboard's files in `folder`, its page running the scene's script."""
    if folder.exists():
        shutil.rmtree(folder)
    shutil.copytree(source, folder)
    index = folder / "index.html"
    page = index.read_text(encoding="utf-8")
    index.write_text(page.replace("</head>", '<script src="/scene.js"></script>\n</head>', 1), encoding="utf-8")
    (folder / "scene.js").write_text(REPORT + SCENES.get(scene, ""), encoding="utf-8")
    return folder


def root_window(screen):
    text = screen._run("xwininfo", "-root").stdout
    return int(text.split("Window id: ")[1].split()[0], 16)


def make_small(png, out):
    """The picture with a palette of COLOURS colours (pngquant), else as captured."""
    if shutil.which("pngquant"):
        subprocess.run(["pngquant", "--force", "--strip", "--speed", "1", str(COLOURS), "--output", str(out),
                        str(png)], check=True, stdin=subprocess.DEVNULL)
    else:
        print("pngquant is missing (scripts/install-deps all installs it): the picture keeps every colour",
              file=sys.stderr)
        shutil.copyfile(png, out)


def click_page(stage, window):
    geometry = stage.screen.geometry(window)
    time.sleep(1)  # a prompt takes no press at once; the page's own click goes through at once
    stage.screen.click(geometry.x + geometry.width // 2, geometry.y + geometry.height - 60)


def shoot(config, source, scene, folder, out):
    pages = pages_for(source, folder / "pages", scene)
    raw = folder / f"{scene}-raw.png"
    options = {}
    card = None
    if scene == "certificate-picker":
        authority = smart_card.make_authority(folder, "Example Staff CA")
        card = smart_card.SmartCard(folder / "card")
        card.add(*smart_card.issue(folder, authority, "Alex Kim"), "Alex Kim")
        options = {"client_ca": authority[0]}
    with harness.Stage(config, pages=pages, screen_size=SCREEN, **options) as stage:
        if scene == "load-failure":
            stage.server.stop()  # the dashboard cannot be reached
        profile = stage.profile()
        client = stage.launch(profile, environment=card.register(profile) if card else None)
        if scene == "certificate-picker":
            stage.screen.wait_for_window(client, title="Certificate")
            time.sleep(2)
            image = demo.settled(stage.screen, root_window(stage.screen), stage.folder, quiet=1.5)
        else:
            window = stage.screen.wait_for_window(client)
            if scene != "load-failure":
                stage.wait_for_report("loaded", client)
            if scene == "site-strip":
                stage.wait_for_report("elsewhere", client)
            elif scene == "full-screen":
                click_page(stage, window)
                stage.wait_for_report("full-screen", client)
                time.sleep(0.8)
                image = stage.screen.capture(window, stage.folder)
            elif scene == "permission-prompt":
                click_page(stage, window)
                time.sleep(2)
            elif scene == "load-failure":
                stage.screen.wait_for_copied_text(lambda shown: "Try again" in shown, client)
                geometry = stage.screen.geometry(window)
                # The selection the read made, let go by a click beside the text.
                stage.screen.click(geometry.x + 20, geometry.y + geometry.height - 20)
            if scene != "full-screen":
                image = demo.settled(stage.screen, window, stage.folder, quiet=1.5)
        image.save_png(raw)
    make_small(raw, out)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--config", required=True, help="the build's korvelle_e2e.json")
    parser.add_argument("--pages", required=True, help="the demo dashboard's folder")
    parser.add_argument("--out", required=True, help="folder for the PNG files")
    parser.add_argument("scenes", nargs="*", help="scenes to make (all by default)")
    arguments = parser.parse_args()

    config = harness.Config.load(arguments.config)
    out = pathlib.Path(arguments.out)
    out.mkdir(parents=True, exist_ok=True)
    scenes = arguments.scenes or [*SCENES, "certificate-picker"]
    failed = False
    with tempfile.TemporaryDirectory(prefix="korvelle-screenshots-") as folder:
        for scene in scenes:
            print(f"Making {scene}.png", flush=True)
            try:
                written = shoot(config, pathlib.Path(arguments.pages), scene, pathlib.Path(folder), out / f"{scene}.png")
                print(f"Wrote {written} ({written.stat().st_size // 1024} KiB)")
            except (OSError, RuntimeError, TimeoutError, AssertionError, subprocess.CalledProcessError) as error:
                print(f"{scene}.png could not be made: {error}", file=sys.stderr)
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
