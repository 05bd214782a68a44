// C++ state that lives exactly as long as a GObject: attached under a key, deleted when the object is
// finalized (or when other data takes the key).
#pragma once

#include <glib-object.h>

namespace shell::gtk {

// `state` is a new T that the object owns from here on; returned for the caller's convenience.
template <typename T>
T* attach_state(gpointer object, const char* key, T* state)
{
    g_object_set_data_full(G_OBJECT(object), key, state, [](gpointer data) { delete static_cast<T*>(data); });
    return state;
}

// What attach_state() attached under `key`; null when nothing was.
template <typename T>
T* attached_state(gpointer object, const char* key)
{
    return static_cast<T*>(g_object_get_data(G_OBJECT(object), key));
}

} // namespace shell::gtk
