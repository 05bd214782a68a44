"""The dashboard through a proxy, as the desktop sets one, in the real engine: a proxy on 127.0.0.1
records each connection it tunnels. The desktop's automatic configuration (a PAC file served on
127.0.0.1, named in the desktop's proxy settings), its manual proxy, the https_proxy variable, and a
proxy that asks for a password, given in that variable, each send the dashboard's connection through
it. The desktop's settings are GNOME's, kept in a key file of the run's own configuration folder."""

import textwrap
import unittest

import harness
from proxy import RecordingProxy

CONFIG = harness.Config.load()
DASHBOARD = f"127.0.0.1:{CONFIG.port}"


def desktop_proxy(profile, settings):
    """Sets the desktop's proxy settings (GNOME's org.gnome.system.proxy) for runs in `profile`;
    returns the environment that makes the client read them. The settings leave nothing out, 127.0.0.1
    included, as a company's proxy for every address would."""
    keyfile = profile.paths["XDG_CONFIG_HOME"] / "glib-2.0" / "settings" / "keyfile"
    keyfile.parent.mkdir(parents=True, exist_ok=True)
    keyfile.write_text(textwrap.dedent(settings))
    return {"XDG_CURRENT_DESKTOP": "GNOME", "GSETTINGS_BACKEND": "keyfile"}


class ProxiesTest(unittest.TestCase):
    def open_through(self, proxy, environment=None, settings=None):
        """Opens the dashboard with the proxy settings given and checks that its connection went through
        `proxy`."""
        with harness.Stage(CONFIG) as stage:
            profile = stage.profile()
            env = dict(environment or {})
            if settings:
                env.update(desktop_proxy(profile, settings))
            client = stage.launch(profile, environment=env)
            stage.screen.wait_for_window(client)
            stage.wait_for_report("loaded", client)
            targets = [connect["target"] for connect in proxy.connects]
            self.assertIn(DASHBOARD, targets, client.describe())
            stage.screen.close(stage.screen.wait_for_window(client))
            self.assertEqual(client.wait(), 0, client.describe())
            return proxy.connects

    def test_the_desktops_automatic_configuration(self):
        with RecordingProxy() as proxy:
            proxy.pac = textwrap.dedent(f"""\
                function FindProxyForURL(url, host) {{
                    if (host == "127.0.0.1")
                        return "PROXY 127.0.0.1:{proxy.port}";
                    return "DIRECT";
                }}
                """)
            self.open_through(proxy, settings=f"""\
                [system/proxy]
                mode='auto'
                autoconfig-url='http://127.0.0.1:{proxy.port}/proxy.pac'
                ignore-hosts=@as []
                """)
            self.assertGreaterEqual(proxy.pac_fetches, 1)

    def test_a_manual_proxy_the_variable_and_a_proxy_with_a_password(self):
        with self.subTest("the desktop's manual proxy"), RecordingProxy() as proxy:
            self.open_through(proxy, settings=f"""\
                [system/proxy]
                mode='manual'
                ignore-hosts=@as []

                [system/proxy/https]
                host='127.0.0.1'
                port={proxy.port}
                """)
        with self.subTest("https_proxy"), RecordingProxy() as proxy:
            self.open_through(proxy, environment={"https_proxy": f"http://127.0.0.1:{proxy.port}"})
        with self.subTest("a proxy asking for a password"), RecordingProxy(("staff", "s3cret")) as proxy:
            connects = self.open_through(proxy, environment={
                "https_proxy": f"http://staff:s3cret@127.0.0.1:{proxy.port}"})
            self.assertIn(proxy.expected_authorization(), [connect["authorization"] for connect in connects])


if __name__ == "__main__":
    unittest.main()
