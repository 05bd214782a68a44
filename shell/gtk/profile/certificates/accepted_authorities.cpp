#include "shell/gtk/profile/certificates/accepted_authorities.hpp"

#include <gio/gio.h>

#include <utility>

namespace shell::gtk {

namespace {

// A server that does not answer is given up on after this long, in seconds.
constexpr guint probe_timeout = 10;

struct Probe {
    std::string host;
    guint16 port;
    std::function<void(std::vector<std::string>)> done;
    GIOStream* tls = nullptr;

    void finish(std::vector<std::string> names)
    {
        if (tls) {
            g_io_stream_close(tls, nullptr, nullptr);
            g_object_unref(tls);
        }
        done(std::move(names));
        delete this;
    }
};

void on_handshake(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* probe = static_cast<Probe*>(data);
    // A server that requires a certificate ends the handshake it was given none in; the names came before.
    g_tls_connection_handshake_finish(G_TLS_CONNECTION(source), result, nullptr);
    std::vector<std::string> names;
    GList* accepted = g_tls_client_connection_get_accepted_cas(G_TLS_CLIENT_CONNECTION(source));
    for (GList* item = accepted; item; item = item->next) {
        auto* name = static_cast<GByteArray*>(item->data);
        names.emplace_back(reinterpret_cast<const char*>(name->data), name->len);
    }
    g_list_free_full(accepted, reinterpret_cast<GDestroyNotify>(g_byte_array_unref));
    probe->finish(std::move(names));
}

void on_connected(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* probe = static_cast<Probe*>(data);
    GSocketConnection* connection = g_socket_client_connect_to_host_finish(G_SOCKET_CLIENT(source), result, nullptr);
    if (!connection) {
        probe->finish({});
        return;
    }
    GSocketConnectable* identity = g_network_address_new(probe->host.c_str(), probe->port);
    probe->tls = g_tls_client_connection_new(G_IO_STREAM(connection), identity, nullptr);
    g_object_unref(identity);
    g_object_unref(connection);
    if (!probe->tls) {
        probe->finish({});
        return;
    }
    // Only the names are read, and nothing is sent, so the server's certificate is not judged here: the
    // engine judges it on its own connection.
    g_signal_connect(
        probe->tls, "accept-certificate",
        G_CALLBACK(+[](GTlsConnection*, GTlsCertificate*, GTlsCertificateFlags) -> gboolean { return TRUE; }), nullptr);
    g_tls_connection_handshake_async(G_TLS_CONNECTION(probe->tls), G_PRIORITY_DEFAULT, nullptr, on_handshake, probe);
}

} // namespace

void learn_accepted_authorities(const std::string& host, unsigned port,
                                std::function<void(std::vector<std::string>)> done)
{
    auto* probe = new Probe{host, static_cast<guint16>(port), std::move(done)};
    GSocketClient* client = g_socket_client_new();
    g_socket_client_set_timeout(client, probe_timeout);
    g_socket_client_connect_to_host_async(client, host.c_str(), probe->port, nullptr, on_connected, probe);
    g_object_unref(client);
}

} // namespace shell::gtk
