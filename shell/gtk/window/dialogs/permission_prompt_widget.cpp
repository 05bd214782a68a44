#include "shell/gtk/window/dialogs/permission_prompt_widget.hpp"

#include "shell/gtk/portable/dialogs/prompt_readiness.hpp"
#include "shell/gtk/portable/permissions/permission_prompt_texts.hpp"
#include "shell/gtk/portable/permissions/site_permissions.hpp"
#include "shell/gtk/portable/widgets/control_texts.hpp"
#include "shell/gtk/profile/permissions/kept_site_permissions.hpp"
#include "shell/gtk/system/object_state.hpp"
#include "shell/gtk/window/widgets/screen_reader.hpp"
#include "shell/gtk/window/widgets/widget_style.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shell::gtk {

namespace {

constexpr const char* prompts_key = "shell-permission-prompts";

KeptSitePermissions* kept_answers(WebKitWebView* web_view)
{
    return kept_site_permissions(webkit_web_view_get_context(web_view));
}

} // namespace

// The prompts of one web view: the one shown and those waiting behind it.
struct PermissionPrompts {
    using Queue = PermissionPromptQueue<PromptSettle>;

    WebKitWebView* web_view;
    GtkOverlay* overlay;
    Queue queue;
    GtkWidget* widget = nullptr;
    // Until the shown prompt takes an answer, its Block and Allow do nothing.
    std::optional<PromptReadiness> readiness;
    gint64 shown_at = 0; // g_get_monotonic_time(), in microseconds
    guint ready_timer = 0;
    guint keys_back = 0;             // the idle that gives the keys back to the prompt after a press on the page
    std::vector<GtkWidget*> answers; // Block and Allow

    ~PermissionPrompts()
    {
        if (keys_back)
            g_source_remove(keys_back);
        refuse_all();
    }

    static void settle(const std::vector<Queue::Settled>& settled)
    {
        for (const auto& one : settled)
            one.request(one.allow);
    }

    void refuse_all()
    {
        hide();
        settle(queue.refuse_all());
    }

    // Takes the prompt off the view. The widget pointer is weak: the prompt may go first, with its window.
    void hide()
    {
        if (ready_timer) {
            g_source_remove(ready_timer);
            ready_timer = 0;
        }
        readiness.reset();
        answers.clear();
        if (widget) {
            GtkWidget* old = widget;
            g_object_remove_weak_pointer(G_OBJECT(old), reinterpret_cast<gpointer*>(&widget));
            widget = nullptr;
            // The keyboard leaves the prompt before it goes: focus is never left on a destroyed button, of
            // which a screen reader would be told.
            GtkWidget* toplevel = gtk_widget_get_toplevel(old);
            GtkWidget* focus = GTK_IS_WINDOW(toplevel) ? gtk_window_get_focus(GTK_WINDOW(toplevel)) : nullptr;
            if (focus && gtk_widget_is_ancestor(focus, old))
                gtk_widget_grab_focus(GTK_WIDGET(web_view));
            gtk_widget_destroy(old);
        }
    }

    // Unless a prompt is shown already: answers the waiting requests that earlier answers decide, and
    // shows the first that needs the user's.
    void show_next()
    {
        if (queue.shown())
            return;
        KeptSitePermissions* kept = kept_answers(web_view);
        settle(queue.advance(kept ? &kept->answers : nullptr));
        if (const auto* shown = queue.shown())
            show(*shown);
    }

    void answer(std::optional<PermissionAnswer> given)
    {
        if (!queue.shown())
            return;
        hide();
        KeptSitePermissions* kept = kept_answers(web_view);
        auto answered = queue.answer(given, kept ? &kept->answers : nullptr);
        if (answered.kept_changed)
            kept->save();
        settle(answered.settled);
        if (const auto* shown = queue.shown())
            show(*shown);
        else // the keyboard goes back to the page once nothing more is asked
            gtk_widget_grab_focus(GTK_WIDGET(web_view));
    }

    void show(const Queue::Waiting& pending);

    // Where the pointer is in the window, if anywhere known.
    std::optional<PointerPosition> pointer_position() const
    {
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(web_view));
        GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
        GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
        if (!window || !pointer)
            return std::nullopt;
        int x = 0;
        int y = 0;
        gdk_window_get_device_position(gdk_window_get_toplevel(window), pointer, &x, &y, nullptr);
        return PointerPosition{x, y};
    }

    // Block and Allow answer once the prompt is ready; the focus moves on to Block if it was on the prompt.
    void check_ready()
    {
        if (!readiness || !readiness->ready(std::chrono::milliseconds((g_get_monotonic_time() - shown_at) / 1000)))
            return;
        readiness.reset();
        if (ready_timer) {
            g_source_remove(ready_timer);
            ready_timer = 0;
        }
        for (GtkWidget* button : answers)
            gtk_widget_set_sensitive(button, TRUE);
        if (widget && gtk_widget_is_focus(widget) && !answers.empty())
            gtk_widget_grab_focus(answers.front());
        // The frame held the keys while the answers could not: Tab now goes from button to button.
        if (widget)
            gtk_widget_set_can_focus(widget, FALSE);
    }

    // The engine moves the keys to the page on a press or a release there. While the prompt is not
    // ready yet, that press was most likely made before the prompt could be seen (the second press of
    // a double click), or its release came after the prompt on a busy machine: the page has the press,
    // and the keys go back to the prompt, which keeps them until it is ready, so Escape still closes it
    // and a key meant for the page still answers nothing. Tab from the prompt to the page is no press.
    void page_focused_by_pointer()
    {
        if (!widget || !readiness || keys_back)
            return;
        keys_back = g_idle_add(
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<PermissionPrompts*>(data);
                self->keys_back = 0;
                if (self->widget && gtk_widget_is_focus(GTK_WIDGET(self->web_view)))
                    gtk_widget_grab_focus(self->readiness || self->answers.empty() ? self->widget
                                                                                   : self->answers.front());
                return G_SOURCE_REMOVE;
            },
            this);
    }

    static gboolean on_ready_timer(gpointer data)
    {
        auto* self = static_cast<PermissionPrompts*>(data);
        self->ready_timer = 0;
        self->check_ready();
        if (self->readiness) // woken a little early
            self->ready_timer = g_timeout_add(10, on_ready_timer, self);
        return G_SOURCE_REMOVE;
    }

    static gboolean on_pointer(GtkWidget*, GdkEvent*, PermissionPrompts* self)
    {
        if (self->readiness) {
            if (auto pointer = self->pointer_position())
                self->readiness->pointer_on_prompt(*pointer);
            self->check_ready();
        }
        return FALSE;
    }
};

namespace {

void install_prompt_style()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider,
                                    ".site-permission-prompt { background-color: @theme_base_color; "
                                    "border: 1px solid @borders; border-radius: 8px; padding: 14px 16px; "
                                    "margin: 10px; box-shadow: 0 2px 8px alpha(black, 0.3); }\n"
                                    ".site-permission-prompt label { font-size: 1.05em; }\n",
                                    -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

} // namespace

void PermissionPrompts::show(const Queue::Waiting& pending)
{
    install_prompt_style();
    PromptTexts texts = prompt_texts();
    std::string question_text =
        pending.wish.question.empty() ? permission_question(pending.origin, pending.wish.kinds) : pending.wish.question;
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_style_context_add_class(gtk_widget_get_style_context(box), "site-permission-prompt");
    // An alert: a screen reader announces it, question and all, as it appears.
    name_for_screen_readers(box, question_text, ATK_ROLE_ALERT);

    GtkWidget* top = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    // Named outright like every part of the prompt; a long origin wraps rather than widening it.
    GtkWidget* question = wrapping_label(question_text);
    gtk_box_pack_start(GTK_BOX(top), question, TRUE, TRUE, 0);
    GtkWidget* dismiss = gtk_button_new_with_label("\u00D7");
    gtk_button_set_relief(GTK_BUTTON(dismiss), GTK_RELIEF_NONE);
    gtk_widget_set_valign(dismiss, GTK_ALIGN_START);
    gtk_widget_set_tooltip_text(dismiss, texts.dismiss.tooltip.c_str());
    name_for_screen_readers(dismiss, texts.dismiss.name);
    gtk_box_pack_end(GTK_BOX(top), dismiss, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), top, FALSE, FALSE, 0);

    GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_box_set_spacing(GTK_BOX(buttons), 8);
    // Plain labels, no mnemonics: an Alt key combination meant for the page must not answer. A screen
    // reader names what each answer is about.
    PermissionButtonNames names = permission_button_names(pending.wish.kinds);
    GtkWidget* block = gtk_button_new_with_label(texts.block.c_str());
    name_for_screen_readers(block, names.block);
    GtkWidget* allow = gtk_button_new_with_label(texts.allow.c_str());
    name_for_screen_readers(allow, names.allow);
    // A press or key meant for the page may be on its way already: the answers wait (prompt_readiness).
    gtk_widget_set_sensitive(block, FALSE);
    gtk_widget_set_sensitive(allow, FALSE);
    answers = {block, allow};
    gtk_container_add(GTK_CONTAINER(buttons), block);
    gtk_container_add(GTK_CONTAINER(buttons), allow);
    gtk_box_pack_start(GTK_BOX(box), buttons, FALSE, FALSE, 0);

    g_signal_connect_swapped(block, "clicked",
                             G_CALLBACK(+[](PermissionPrompts* self) { self->answer(PermissionAnswer::block); }), this);
    g_signal_connect_swapped(allow, "clicked",
                             G_CALLBACK(+[](PermissionPrompts* self) { self->answer(PermissionAnswer::allow); }), this);
    // Closing the prompt, with its button or Escape, blocks this time only: the site is asked again next time.
    g_signal_connect_swapped(dismiss, "clicked",
                             G_CALLBACK(+[](PermissionPrompts* self) { self->answer(std::nullopt); }), this);
    // The prompt's frame sees the pointer come, and takes the keys until Block can.
    GtkWidget* frame = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(frame), FALSE);
    gtk_widget_add_events(frame, GDK_ENTER_NOTIFY_MASK | GDK_POINTER_MOTION_MASK);
    gtk_widget_set_can_focus(frame, TRUE);
    gtk_widget_set_halign(frame, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(frame, GTK_ALIGN_START);
    gtk_container_add(GTK_CONTAINER(frame), box);
    g_signal_connect(frame, "key-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, PermissionPrompts* self) -> gboolean {
                         if (event->keyval != GDK_KEY_Escape)
                             return FALSE;
                         self->answer(std::nullopt);
                         return TRUE;
                     }),
                     this);
    g_signal_connect(frame, "enter-notify-event", G_CALLBACK(on_pointer), this);
    g_signal_connect(frame, "motion-notify-event", G_CALLBACK(on_pointer), this);

    readiness.emplace(pointer_position());
    shown_at = g_get_monotonic_time();
    ready_timer = g_timeout_add(static_cast<guint>(prompt_answer_delay.count()), on_ready_timer, this);

    widget = frame;
    g_object_add_weak_pointer(G_OBJECT(frame), reinterpret_cast<gpointer*>(&widget));
    gtk_overlay_add_overlay(overlay, frame);
    gtk_widget_show_all(frame);
    // The keys go to the prompt, never to the page behind it; once the prompt is ready the focus moves
    // on to Block, so a key the user meant for the page grants nothing.
    gtk_widget_grab_focus(frame);
}

namespace {

// Before the focus moves: the move itself is the default handler's.
void on_page_grabs_focus(GtkWidget*, PermissionPrompts* prompts)
{
    GdkEvent* event = gtk_get_current_event();
    if (!event)
        return;
    switch (event->type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_END: prompts->page_focused_by_pointer(); break;
    default: break;
    }
    gdk_event_free(event);
}

} // namespace

PermissionPrompts* add_permission_prompts(WebKitWebView* web_view, GtkOverlay* overlay)
{
    auto* prompts = new PermissionPrompts{web_view, overlay, {}, nullptr};
    attach_state(web_view, prompts_key, prompts);
    g_signal_connect(web_view, "grab-focus", G_CALLBACK(on_page_grabs_focus), prompts);
    return prompts;
}

PermissionPrompts* permission_prompts(WebKitWebView* web_view)
{
    return attached_state<PermissionPrompts>(web_view, prompts_key);
}

void ask_in_prompt(PermissionPrompts* prompts, PromptSettle settle, std::string origin, PermissionWish wish)
{
    prompts->queue.add(std::move(settle), std::move(origin), std::move(wish));
    prompts->show_next();
}

void refuse_prompted(PermissionPrompts* prompts) { prompts->refuse_all(); }

} // namespace shell::gtk
