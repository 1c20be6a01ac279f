/*
 * Draws a card as an undecorated GTK window at a corner of the desktop, with a context menu, a
 * text window and a search window beside it. open() probes the session bus, starts GTK, picks one
 * of three placements and connects the signals; the window stays hidden until the first show(),
 * which turns the card into a cairo surface, sizes and places the window and asks for a redraw.
 * The handlers are free functions that get the State as their data pointer and pass clicks, keys
 * and choices on to the owner's callbacks. The State owns the widgets and the surface and releases
 * them in its destructor.
 */
#include "platform/gtk/DesktopWindow.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <gtk-layer-shell/gtk-layer-shell.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <cairo.h>
#include <gio/gio.h>

#include <cstring>

namespace Platform {

namespace {

// Built without GDK's Wayland backend this is false, and open() takes the X11 branch.
bool isWayland(GdkDisplay* display)
{
#ifdef GDK_WINDOWING_WAYLAND
    return GDK_IS_WAYLAND_DISPLAY(display);
#else
    (void)display;
    return false;
#endif
}

// The monitor's names as a user would give them: its model (the output's
// connector name on X11) and its number.
std::string monitorNames(GdkDisplay* display)
{
    // Two monitors, the second without a model, give "0 (DP-1), 1", which goes into the reason
    // when a monitor is not found.
    std::string names;
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        const char* model = gdk_monitor_get_model(monitor);
        if (!names.empty()) names += ", ";
        names += std::to_string(i);
        if (model && *model) names += std::string(" (") + model + ")";
    }
    return names;
}

// The first monitor whose model, maker or number matches wins, so of two alike monitors the second
// is reached by its number, "1". Null when none fits; the monitor returned still belongs to GDK.
GdkMonitor* monitorNamed(GdkDisplay* display, const std::string& name)
{
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        const char* model = gdk_monitor_get_model(monitor);
        const char* maker = gdk_monitor_get_manufacturer(monitor);
        if ((model && name == model) || (maker && name == maker) || name == std::to_string(i)) return monitor;
    }
    return nullptr;
}

// Pixels of the picture in the memory order cairo keeps them
// (premultiplied ARGB in a native 32-bit word).
// Reads PNG bytes for cairo_image_surface_create_from_png_stream.
struct PngReader {
    // Borrowed: the vector has to outlive the reading. offset stays at or below its size, so the
    // subtraction in readPng cannot wrap.
    const std::vector<std::uint8_t>* bytes;
    std::size_t offset = 0;
};

// Cairo wants exactly the length it asks for, so a short read fails as a whole: with 10 bytes
// left, a request for 12 copies nothing and the picture counts as unreadable.
cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length)
{
    PngReader& reader = *static_cast<PngReader*>(closure);
    if (reader.bytes->size() - reader.offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader.bytes->data() + reader.offset, length);
    reader.offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// The PNG as an image widget whose pixels are `scale` to a point; null for
// no picture or one that does not read.
GtkWidget* imageOfPng(const std::vector<std::uint8_t>& png, int scale)
{
    if (png.empty()) return nullptr;
    // Can live on the stack, since cairo reads the whole stream before it returns.
    PngReader reader{&png};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPng, &reader);
    // Cairo reports a failure through the surface's status, not with null, and the failed surface
    // still has to be released.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // A picture 128 pixels wide at scale 2 takes 64 points, so its pixels map one to one on a
    // dense monitor.
    cairo_surface_set_device_scale(surface, scale, scale);
    GtkWidget* image = gtk_image_new_from_surface(surface);
    // The image widget holds a reference of its own, so this one can go.
    cairo_surface_destroy(surface);
    return image;
}

// Copies the picture into a new cairo surface that the caller has to destroy. A surface that could
// not be created is returned in its error state, without pixels.
cairo_surface_t* surfaceOf(const Image& image)
{
    const int width = image.pixelWidth(), height = image.pixelHeight();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
    const std::vector<std::uint8_t> rgba = image.rgba8Pixels(true);
    // Cairo asks for a flush before its pixels are written directly and for mark_dirty afterwards;
    // otherwise it may work from a stale copy.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo's rows are stepped by its own stride, which may be wider than width * 4, while the
    // source rows are packed.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const std::uint8_t* from = rgba.data() + static_cast<std::size_t>(y) * width * 4;
        // Builds each pixel as a native word, so byte order does not matter: the bytes 10, 20, 30,
        // ff (hex, red first) become 0xff102030.
        for (int x = 0; x < width; ++x, from += 4)
            row[x] = (std::uint32_t{from[3]} << 24) | (std::uint32_t{from[0]} << 16) | (std::uint32_t{from[1]} << 8)
                | std::uint32_t{from[2]};
    }
    cairo_surface_mark_dirty(surface);
    cairo_surface_set_device_scale(surface, image.scale(), image.scale());
    return surface;
}

// done is set for a failed connection too; bus is then null, which tells a bus that refuses from
// one that has not answered.
struct BusProbe {
    bool done = false;
    GDBusConnection* bus = nullptr;
};

void probeConnected(GObject*, GAsyncResult* result, gpointer data)
{
    auto* probe = static_cast<BusProbe*>(data);
    probe->bus = g_dbus_connection_new_for_address_finish(result, nullptr);
    probe->done = true;
}

// absent covers both a missing address and a failed connection; silent means that nothing came
// back before the deadline.
enum class SessionBus { answers, absent, silent };

// What the session bus does with a connection within `milliseconds`. GTK's
// accessibility bridge asks the bus for the accessibility bus's address
// while GTK starts, and waits for the answer without a bound: a bus that
// takes the connection and never answers (a stopped dbus-daemon) would
// keep the window from ever being drawn. Without a bus there is no
// accessibility bus to find either.
SessionBus probeSessionBus(unsigned milliseconds)
{
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address) return SessionBus::absent;
    // The private context keeps the default context's sources from running during the probe. It
    // has to be the thread's default before the connection starts, because GIO delivers
    // probeConnected to the context that was current then.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    // Left behind when the bus does not answer: its callback may still come
    // (it never does on this private context, which is not run again).
    auto* probe = new BusProbe;
    GCancellable* cancellable = g_cancellable_new();
    g_dbus_connection_new_for_address(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                          | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable, probeConnected, probe);
    g_free(address);
    // Wakes the blocking iteration when the time is up; without it the loop below could wait on a
    // bus that sends nothing.
    GSource* timeout = g_timeout_source_new(milliseconds);
    g_source_set_callback(
        timeout, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(timeout, context);
    // The monotonic clock counts microseconds: 2000 ms become 2000000.
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(milliseconds) * 1000;
    while (!probe->done && g_get_monotonic_time() < deadline) g_main_context_iteration(context, TRUE);
    g_source_destroy(timeout);
    g_source_unref(timeout);
    g_main_context_pop_thread_default(context);
    SessionBus found = SessionBus::silent;
    if (probe->done) {
        found = probe->bus ? SessionBus::answers : SessionBus::absent;
        if (probe->bus) {
            g_dbus_connection_close_sync(probe->bus, nullptr, nullptr);
            g_object_unref(probe->bus);
        }
        delete probe;
        g_main_context_unref(context);
    } else {
        // The context is not unreferenced here, since the unfinished connection may still deliver
        // to it and to the probe.
        g_cancellable_cancel(cancellable);
    }
    g_object_unref(cancellable);
    return found;
}

} // namespace

// Stays at one heap address, because the signal handlers and the slots given to forgetWidget point
// into it. width and height keep the size of the last card in points, and menuActions is indexed
// by the number that menuOf stores on an entry.
struct DesktopWindow::State {
    Options options;
    Callbacks callbacks;
    GdkDisplay* display = nullptr;
    GdkMonitor* monitor = nullptr;
    GtkWidget* window = nullptr;
    GtkWidget* area = nullptr;
    GtkWidget* menu = nullptr;
    GtkWidget* textWindow = nullptr;
    GtkWidget* searchWindow = nullptr;
    cairo_surface_t* surface = nullptr;
    Placement placement = Placement::ordinaryWindow;
    bool blends = false;
    int width = 1, height = 1; // points
    std::vector<std::function<void()>> menuActions;
    Search search;
    std::vector<std::string> found;

    ~State()
    {
        if (surface) cairo_surface_destroy(surface);
        // The menu goes before the window whose area it is attached to. Destroying the text and
        // search windows runs forgetWidget, which writes to members that are still alive at this
        // point.
        if (menu) gtk_widget_destroy(menu);
        if (textWindow) gtk_widget_destroy(textWindow);
        if (searchWindow) gtk_widget_destroy(searchWindow);
        if (window) gtk_widget_destroy(window);
    }

    // Where the window goes on X11 and on an ordinary window: the corner of
    // the monitor's work area.
    void place()
    {
        if (placement == Placement::layerShell) {
            // The corner is expressed as two anchored edges, so top-right anchors top and right. A
            // margin on an edge that is not anchored has no effect, which is why all four can be
            // set alike.
            const bool top = options.corner == Corner::topLeft || options.corner == Corner::topRight;
            const bool left = options.corner == Corner::topLeft || options.corner == Corner::bottomLeft;
            GtkWindow* shell = GTK_WINDOW(window);
            gtk_layer_set_anchor(shell, GTK_LAYER_SHELL_EDGE_TOP, top);
            gtk_layer_set_anchor(shell, GTK_LAYER_SHELL_EDGE_BOTTOM, !top);
            gtk_layer_set_anchor(shell, GTK_LAYER_SHELL_EDGE_LEFT, left);
            gtk_layer_set_anchor(shell, GTK_LAYER_SHELL_EDGE_RIGHT, !left);
            for (GtkLayerShellEdge edge : {GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM,
                                           GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT})
                gtk_layer_set_margin(shell, edge, options.margin);
            return;
        }
        // This is the Wayland window without layer shell: a Wayland client cannot choose the
        // position of an ordinary toplevel.
        if (placement == Placement::ordinaryWindow) return;
        // GDK may report no primary monitor; the first one then serves, and without any monitor
        // the window is left where it is.
        GdkMonitor* on = monitor ? monitor : gdk_display_get_primary_monitor(display);
        if (!on) on = gdk_display_get_monitor(display, 0);
        if (!on) return;
        GdkRectangle area;
        gdk_monitor_get_workarea(on, &area);
        const bool top = options.corner == Corner::topLeft || options.corner == Corner::topRight;
        const bool left = options.corner == Corner::topLeft || options.corner == Corner::bottomLeft;
        // Measured inwards from the work area, which leaves out panels: with an area of 1920
        // points from 0, a margin of 16 and a width of 300, a right-hand card starts at x = 1604.
        const int x = left ? area.x + options.margin : area.x + area.width - options.margin - width;
        const int y = top ? area.y + options.margin : area.y + area.height - options.margin - height;
        gtk_window_move(GTK_WINDOW(window), x, y);
    }
};

namespace {

gboolean drawCard(GtkWidget*, cairo_t* cr, gpointer data)
{
    auto* state = static_cast<DesktopWindow::State*>(data);
    // Clear to nothing: only the card is drawn where the display blends.
    cairo_save(cr);
    // SOURCE replaces what is there; with the default OVER, painting a fully transparent colour
    // would change nothing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    if (state->surface) {
        cairo_set_source_surface(cr, state->surface, 0, 0);
        cairo_paint(cr);
    }
    return TRUE;
}

gboolean buttonPressed(GtkWidget*, GdkEventButton* event, gpointer data)
{
    auto* state = static_cast<DesktopWindow::State*>(data);
    // GDK adds separate double- and triple-click events to the plain presses. Dropping them makes
    // a double click count as two presses, not three.
    if (event->type != GDK_BUTTON_PRESS) return FALSE;
    if (event->button == GDK_BUTTON_PRIMARY && state->callbacks.activated) {
        state->callbacks.activated();
        return TRUE;
    }
    if (event->button == GDK_BUTTON_SECONDARY && state->callbacks.menuRequested) {
        state->callbacks.menuRequested();
        return TRUE;
    }
    return FALSE;
}

// The keyboard's way to the menu. It comes without a button press, so popUpMenu places the menu at
// the card instead of at the pointer.
gboolean menuKey(GtkWidget*, gpointer data)
{
    auto* state = static_cast<DesktopWindow::State*>(data);
    if (state->callbacks.menuRequested) state->callbacks.menuRequested();
    return TRUE;
}

// Nothing is redrawn here: the owner is told, and can hand show() a card rendered for the new
// scale.
void scaleNotified(GObject*, GParamSpec*, gpointer data)
{
    auto* state = static_cast<DesktopWindow::State*>(data);
    if (state->callbacks.scaleChanged) state->callbacks.scaleChanged();
}

void menuActivated(GtkMenuItem* item, gpointer data)
{
    auto* state = static_cast<DesktopWindow::State*>(data);
    // A radio entry reports its own toggling off too.
    if (GTK_IS_CHECK_MENU_ITEM(item) && !gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item))) return;
    // Index 0 is stored as a null pointer and reads back as 0, the same as no data at all. That is
    // no conflict, because menuOf connects this handler just to entries on which it stored an
    // index.
    const auto index = static_cast<std::size_t>(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), "corvala-action")));
    if (index < state->menuActions.size() && state->menuActions[index]) {
        // The action may replace the menu and its actions.
        const std::function<void()> action = state->menuActions[index];
        action();
    }
}

// Builds the menu depth first and appends actions to state->menuActions, one list for the whole
// tree: two actions in a submenu get 0 and 1, and the next entry with an action gets 2. The list
// has to be cleared before the outermost call.
GtkWidget* menuOf(DesktopWindow::State* state, const std::vector<DesktopWindow::MenuEntry>& entries)
{
    GtkWidget* menu = gtk_menu_new();
    GSList* group = nullptr;
    for (const DesktopWindow::MenuEntry& entry : entries) {
        GtkWidget* item = nullptr;
        switch (entry.kind) {
        case DesktopWindow::MenuEntry::Kind::separator:
            item = gtk_separator_menu_item_new();
            // An entry of another kind ends a run of radio entries, so radios on either side of a
            // separator form two groups.
            group = nullptr;
            break;
        case DesktopWindow::MenuEntry::Kind::submenu:
            item = gtk_menu_item_new_with_label(entry.label.c_str());
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menuOf(state, entry.children));
            group = nullptr;
            break;
        case DesktopWindow::MenuEntry::Kind::radio:
            item = gtk_radio_menu_item_new_with_label(group, entry.label.c_str());
            group = gtk_radio_menu_item_get_group(GTK_RADIO_MENU_ITEM(item));
            // Done before the handler is connected below, so that marking the current choice does
            // not run its action. An earlier radio that this switches off already has its handler,
            // which menuActivated's check for inactive entries covers.
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.checked);
            break;
        case DesktopWindow::MenuEntry::Kind::item:
            item = gtk_menu_item_new_with_label(entry.label.c_str());
            group = nullptr;
            break;
        }
        if (entry.action) {
            g_object_set_data(G_OBJECT(item), "corvala-action", GUINT_TO_POINTER(state->menuActions.size()));
            state->menuActions.push_back(entry.action);
            g_signal_connect(item, "activate", G_CALLBACK(menuActivated), state);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_widget_show_all(menu);
    return menu;
}

// Row i shows found[i], which lets rowActivated pass the row's index on as a position in the
// latest result. Without a search function the list just becomes empty.
void listFound(DesktopWindow::State* state, GtkListBox* list, const std::string& text)
{
    // GTK returns a new list of the children, so they can be destroyed while it is walked;
    // g_list_free then releases its links, not the widgets.
    GList* children = gtk_container_get_children(GTK_CONTAINER(list));
    for (GList* child = children; child; child = child->next) gtk_widget_destroy(GTK_WIDGET(child->data));
    g_list_free(children);
    state->found = state->search.search ? state->search.search(text) : std::vector<std::string>{};
    for (const std::string& line : state->found) {
        GtkWidget* label = gtk_label_new(line.c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        gtk_list_box_insert(list, label, -1);
    }
    gtk_widget_show_all(GTK_WIDGET(list));
}

void searchChanged(GtkSearchEntry* entry, gpointer data)
{
    auto* state = static_cast<DesktopWindow::State*>(data);
    auto* list = GTK_LIST_BOX(g_object_get_data(G_OBJECT(entry), "corvala-list"));
    listFound(state, list, gtk_entry_get_text(GTK_ENTRY(entry)));
}

void rowActivated(GtkListBox* list, GtkListBoxRow* row, gpointer data)
{
    auto* state = static_cast<DesktopWindow::State*>(data);
    const int index = gtk_list_box_row_get_index(row);
    if (index < 0 || !state->search.choose) return;
    std::string status;
    // A true result closes the window, and with it the list, the row and the status label, so none
    // of them may be touched afterwards. On false the window stays open and shows the text that
    // choose left in status.
    if (state->search.choose(static_cast<std::size_t>(index), status)) {
        gtk_widget_destroy(state->searchWindow);
        return;
    }
    auto* message = GTK_LABEL(g_object_get_data(G_OBJECT(list), "corvala-status"));
    gtk_label_set_text(message, status.c_str());
}

// Runs when a window is destroyed, whether the user closed it or the code did. With its slot back
// at null, neither a later showText or showSearch nor ~State destroys it a second time.
void forgetWidget(GtkWidget*, gpointer slot)
{
    *static_cast<GtkWidget**>(slot) = nullptr;
}

} // namespace

// Null comes with a reason: no display, or no monitor of the name asked for. A warning alone does
// not stop the window from being made.
std::unique_ptr<DesktopWindow> DesktopWindow::open(const Options& options, Callbacks callbacks, std::string& reason,
                                                   std::string& warning)
{
    // Has to come before gtk_init_check, since the accessibility bridge starts with GTK and looks
    // at NO_AT_BRIDGE then.
    switch (probeSessionBus(kSessionBusWaitMilliseconds)) {
    case SessionBus::answers:
        break;
    case SessionBus::absent:
        // Nothing for the bridge to reach.
        g_setenv("NO_AT_BRIDGE", "1", TRUE);
        break;
    case SessionBus::silent:
        // The window without the bridge rather than no window.
        g_setenv("NO_AT_BRIDGE", "1", TRUE);
        warning = "the session bus does not answer: the window is drawn without its accessibility (AT-SPI) for now";
        break;
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* wayland = g_getenv("WAYLAND_DISPLAY");
        const char* x11 = g_getenv("DISPLAY");
        reason = std::string("cannot open the display") + (wayland ? std::string(" WAYLAND_DISPLAY=") + wayland : "")
            + (x11 ? std::string(" DISPLAY=") + x11 : "");
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->options = options;
    state->callbacks = std::move(callbacks);
    state->display = gdk_display_get_default();
    if (!options.monitor.empty()) {
        state->monitor = monitorNamed(state->display, options.monitor);
        if (!state->monitor) {
            reason = "no monitor '" + options.monitor + "' (there are: " + monitorNames(state->display) + ")";
            return nullptr;
        }
    }
    if (!options.applicationId.empty()) g_set_prgname(options.applicationId.c_str());
    if (!options.title.empty()) g_set_application_name(options.title.c_str());

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    state->window = window;
    gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
    if (!options.iconName.empty()) gtk_window_set_icon_name(GTK_WINDOW(window), options.iconName.c_str());
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    // Keeps GTK from painting the theme's background behind the card.
    gtk_widget_set_app_paintable(window, TRUE);
    GdkScreen* screen = gtk_widget_get_screen(window);
    // The visual has to be chosen before the window is realized. Without an alpha visual blends
    // stays false, and the card's transparent parts do not show the desktop.
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
        gtk_widget_set_visual(window, visual);
        state->blends = true;
    }

    if (isWayland(state->display) && gtk_layer_is_supported()) {
        state->placement = Placement::layerShell;
        GtkWindow* shell = GTK_WINDOW(window);
        // Has to happen before the window is realized, because a Wayland surface cannot change its
        // role later. The layer, monitor and anchors below rely on it.
        gtk_layer_init_for_window(shell);
        gtk_layer_set_namespace(shell, options.applicationId.c_str());
        gtk_layer_set_layer(shell, GTK_LAYER_SHELL_LAYER_BOTTOM);
        gtk_layer_set_keyboard_mode(shell, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
        // Zero reserves no space for the card, but lets the compositor move it clear of panels
        // that reserve theirs.
        gtk_layer_set_exclusive_zone(shell, 0);
        if (state->monitor) gtk_layer_set_monitor(shell, state->monitor);
    } else if (!isWayland(state->display)) {
        state->placement = Placement::x11Desktop;
        GtkWindow* shell = GTK_WINDOW(window);
        // The type hint has to be set before the window is shown, since window managers read it
        // when the window is mapped. Together with the hints below it asks for a window under the
        // others, on all workspaces and out of the taskbar and pager.
        gtk_window_set_type_hint(shell, GDK_WINDOW_TYPE_HINT_DESKTOP);
        gtk_window_set_keep_below(shell, TRUE);
        gtk_window_stick(shell);
        gtk_window_set_skip_taskbar_hint(shell, TRUE);
        gtk_window_set_skip_pager_hint(shell, TRUE);
        gtk_window_set_accept_focus(shell, FALSE);
        gtk_window_set_focus_on_map(shell, FALSE);
        if (!options.applicationId.empty())
            gtk_window_set_wmclass(shell, options.applicationId.c_str(), options.applicationId.c_str());
    } else {
        state->placement = Placement::ordinaryWindow;
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
        gtk_window_set_accept_focus(GTK_WINDOW(window), FALSE);
    }

    GtkWidget* area = gtk_drawing_area_new();
    state->area = area;
    // A drawing area receives no button events unless they are asked for, and buttonPressed would
    // not be called.
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK);
    gtk_widget_set_can_focus(area, TRUE);
    gtk_container_add(GTK_CONTAINER(window), area);
    // The raw pointer stays valid when the unique_ptr is moved into the DesktopWindow below:
    // ownership moves, the State does not.
    g_signal_connect(area, "draw", G_CALLBACK(drawCard), state.get());
    g_signal_connect(area, "button-press-event", G_CALLBACK(buttonPressed), state.get());
    g_signal_connect(area, "popup-menu", G_CALLBACK(menuKey), state.get());
    g_signal_connect(window, "notify::scale-factor", G_CALLBACK(scaleNotified), state.get());
    // A drawing area says nothing about its content to assistive technology; as an image it
    // carries the name and description that show() sets.
    atk_object_set_role(gtk_widget_get_accessible(area), ATK_ROLE_IMAGE);
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(state)));
}

DesktopWindow::DesktopWindow(std::unique_ptr<State> state) : _state(std::move(state)) {}

DesktopWindow::~DesktopWindow() = default;

DesktopWindow::Placement DesktopWindow::placement() const
{
    return _state->placement;
}

std::string DesktopWindow::displayKind() const
{
    return isWayland(_state->display) ? "wayland" : "x11";
}

int DesktopWindow::scale() const
{
    // Until the window is realized it has no factor of its own, so the monitor it is meant for
    // stands in, and 1 when there is none. The value may differ once the window is up, which
    // scaleNotified reports.
    if (gtk_widget_get_realized(_state->window)) return gtk_widget_get_scale_factor(_state->window);
    GdkMonitor* on = _state->monitor ? _state->monitor : gdk_display_get_primary_monitor(_state->display);
    if (!on) on = gdk_display_get_monitor(_state->display, 0);
    return on ? gdk_monitor_get_scale_factor(on) : 1;
}

// Called again for each new card: the first call maps the window, later ones update it in place. A
// null card drops the picture but keeps the last size.
void DesktopWindow::show(const ImagePtr& card, const std::string& tooltip, const std::string& accessibleName,
                         const std::string& accessibleDescription)
{
    State& state = *_state;
    if (state.surface) cairo_surface_destroy(state.surface);
    state.surface = card ? surfaceOf(*card) : nullptr;
    if (card) {
        const Size size = card->size();
        // Rounds to the nearest point, so 169.6 gives 170; 0.2 gives 0 and is raised to 1, as GTK
        // takes no empty window.
        state.width = std::max(1, static_cast<int>(size.width + 0.5));
        state.height = std::max(1, static_cast<int>(size.height + 0.5));
    }
    gtk_widget_set_size_request(state.area, state.width, state.height);
    gtk_window_resize(GTK_WINDOW(state.window), state.width, state.height);
    gtk_widget_set_tooltip_text(state.area, tooltip.c_str());
    AtkObject* accessible = gtk_widget_get_accessible(state.area);
    atk_object_set_name(accessible, accessibleName.c_str());
    atk_object_set_description(accessible, accessibleDescription.c_str());
    // Comes after width and height are stored, because on X11 the right and bottom corners are
    // computed from them.
    state.place();
    if (!gtk_widget_get_visible(state.window)) gtk_widget_show_all(state.window);
    gtk_widget_queue_draw(state.area);
}

void DesktopWindow::setCorner(Corner corner)
{
    // Kept in the options, so that the next show() places the card at the same corner.
    _state->options.corner = corner;
    _state->place();
}

DesktopWindow::Corner DesktopWindow::corner() const
{
    return _state->options.corner;
}

void DesktopWindow::popUpMenu(std::vector<MenuEntry> entries)
{
    State& state = *_state;
    if (state.menu) gtk_widget_destroy(state.menu);
    // Emptied together with the old menu, whose entries hold indices into it, before menuOf
    // numbers the new ones from 0.
    state.menuActions.clear();
    state.menu = menuOf(&state, entries);
    gtk_menu_attach_to_widget(GTK_MENU(state.menu), state.area, nullptr);
    // A copy of the event being handled, to be freed below, or null when the call does not come
    // from an event.
    GdkEvent* event = gtk_get_current_event();
    if (event && event->type == GDK_BUTTON_PRESS) {
        gtk_menu_popup_at_pointer(GTK_MENU(state.menu), event);
    } else {
        gtk_menu_popup_at_widget(GTK_MENU(state.menu), state.area, GDK_GRAVITY_CENTER, GDK_GRAVITY_NORTH_WEST, event);
    }
    if (event) gdk_event_free(event);
}

void DesktopWindow::showText(const std::string& title, const std::string& text,
                             const std::vector<std::uint8_t>& picture)
{
    State& state = *_state;
    // Destroyed before the slot gets the new window: forgetWidget nulls the slot during the
    // destroy and would otherwise wipe the new pointer.
    if (state.textWindow) gtk_widget_destroy(state.textWindow);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    state.textWindow = window;
    g_signal_connect(window, "destroy", G_CALLBACK(forgetWidget), &state.textWindow);
    gtk_window_set_title(GTK_WINDOW(window), title.c_str());
    if (!state.options.iconName.empty()) gtk_window_set_icon_name(GTK_WINDOW(window), state.options.iconName.c_str());
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    if (GtkWidget* image = imageOfPng(picture, scale())) gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_selectable(GTK_LABEL(label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_family_new("monospace"));
    gtk_label_set_attributes(GTK_LABEL(label), attributes);
    pango_attr_list_unref(attributes);
    // A year's worth of golden and blue hours is longer than a screen.
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    // Without sideways scrolling the window becomes as wide as the longest line. Short text keeps
    // its natural height, and above 480 points it scrolls.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scrolled), TRUE);
    gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scrolled), 480);
    gtk_container_add(GTK_CONTAINER(scrolled), label);
    gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_widget_show_all(window);
    // Selectable, but shown without a selection.
    gtk_label_select_region(GTK_LABEL(label), 0, 0);
}

void DesktopWindow::showSearch(Search search)
{
    State& state = *_state;
    if (state.searchWindow) gtk_widget_destroy(state.searchWindow);
    // Replaced once the old window is gone, so that none of its rows can reach the new search's
    // choose.
    state.search = std::move(search);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    state.searchWindow = window;
    g_signal_connect(window, "destroy", G_CALLBACK(forgetWidget), &state.searchWindow);
    gtk_window_set_title(GTK_WINDOW(window), state.search.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), 620, 340);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    GtkWidget* entry = gtk_search_entry_new();
    gtk_entry_set_placeholder_text(GTK_ENTRY(entry), state.search.placeholder.c_str());
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_widget_set_vexpand(scrolled, TRUE);
    GtkWidget* list = gtk_list_box_new();
    // A single click just selects a row; a double click or Enter activates it.
    gtk_list_box_set_activate_on_single_click(GTK_LIST_BOX(list), FALSE);
    gtk_container_add(GTK_CONTAINER(scrolled), list);
    GtkWidget* status = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(status), 0.0f);
    // Borrowed pointers by which the handlers find the other widgets. The entry, list and label
    // sit in one window and are destroyed together, so no reference is taken.
    g_object_set_data(G_OBJECT(entry), "corvala-list", list);
    g_object_set_data(G_OBJECT(list), "corvala-status", status);
    // GtkSearchEntry holds this signal back until typing pauses for a moment, so a search does not
    // run on every key.
    g_signal_connect(entry, "search-changed", G_CALLBACK(searchChanged), &state);
    g_signal_connect(list, "row-activated", G_CALLBACK(rowActivated), &state);
    gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(box), status, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_widget_show_all(window);
}

// Compares against what desktopCornerName returns, so the two directions cannot drift apart. The
// match is exact, "Top-Left" fails, and corner is left untouched when the result is false.
bool desktopCornerNamed(const std::string& name, DesktopWindow::Corner& corner)
{
    for (DesktopWindow::Corner each : {DesktopWindow::Corner::topLeft, DesktopWindow::Corner::topRight,
                                       DesktopWindow::Corner::bottomLeft, DesktopWindow::Corner::bottomRight}) {
        if (name == desktopCornerName(each)) {
            corner = each;
            return true;
        }
    }
    return false;
}

const char* desktopCornerName(DesktopWindow::Corner corner)
{
    switch (corner) {
    case DesktopWindow::Corner::topLeft:
        return "top-left";
    case DesktopWindow::Corner::topRight:
        return "top-right";
    case DesktopWindow::Corner::bottomLeft:
        return "bottom-left";
    case DesktopWindow::Corner::bottomRight:
        return "bottom-right";
    }
    // Reached for a value outside the enumeration, so the caller gets a usable name instead of
    // null.
    return "top-right";
}

} // namespace Platform
