// SPDX-License-Identifier: GPL-3.0-or-later
// Watches the X screen for bench/app_perf.sh: what `import -window root` reads (the root window's pixels,
// XGetImage), taken in a tight loop so that a change is seen within a few milliseconds.
//   screen_probe cat START_NS TIMEOUT_S       first drawn cat along the bottom of the screen; prints
//                                             "<ms since START_NS> <x> <y> <w> <h>" (the changed area)
//   screen_probe menu START_NS|- TIMEOUT_S    a new top-level window mapped and then drawn; prints
//                                             "<ms to mapped> <ms to drawn> <x> <y> <w> <h>"
//   screen_probe area START_NS|- TIMEOUT_S X Y W H
//                                             the root area redrawn: more than 2 % of its pixels differ
//                                             from what it showed before; prints "<ms since START_NS>"
// START_NS is CLOCK_REALTIME in nanoseconds (`date +%s%N`). A region counts as drawn once it shows at
// least 16 colours (text and the cat's shading; an empty or cleared window has one or two).
#include <xcb/xcb.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double sinceMs(long long start)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return ((long long)now.tv_sec * 1000000000LL + now.tv_nsec - start) / 1e6;
}

static xcb_connection_t* connection;
static xcb_window_t root;
static int rootWidth, rootHeight;

// 32-bit pixels of a root area, or NULL.
static uint32_t* grab(int x, int y, int w, int h)
{
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, x, y, w, h, ~0u), NULL);
    if (!reply)
        return NULL;
    const int length = xcb_get_image_data_length(reply);
    uint32_t* pixels = malloc((size_t)w * h * 4);
    if (length >= w * h * 4) {
        memcpy(pixels, xcb_get_image_data(reply), (size_t)w * h * 4);
    } else {
        free(pixels);
        pixels = NULL;
    }
    free(reply);
    return pixels;
}

static int compareU32(const void* a, const void* b)
{
    const uint32_t x = *(const uint32_t*)a & 0xffffff, y = *(const uint32_t*)b & 0xffffff;
    return x < y ? -1 : x > y;
}

// Distinct colours, counted up to `enough`.
static int colours(uint32_t* pixels, int count, int enough)
{
    qsort(pixels, count, 4, compareU32);
    int distinct = count > 0;
    for (int i = 1; i < count && distinct < enough; ++i)
        distinct += (pixels[i] & 0xffffff) != (pixels[i - 1] & 0xffffff);
    return distinct;
}

static int watchCat(long long start, double timeout)
{
    const int h = rootHeight / 2, y = rootHeight - h, w = rootWidth;
    uint32_t* base = grab(0, y, w, h);
    if (!base)
        return 1;
    while (sinceMs(start) < timeout * 1000) {
        uint32_t* now = grab(0, y, w, h);
        if (!now)
            return 1;
        const double at = sinceMs(start);
        int minX = w, minY = h, maxX = -1, maxY = -1, changed = 0;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if ((now[j * w + i] ^ base[j * w + i]) & 0xffffff) {
                    ++changed;
                    if (i < minX)
                        minX = i;
                    if (i > maxX)
                        maxX = i;
                    if (j < minY)
                        minY = j;
                    if (j > maxY)
                        maxY = j;
                }
        if (changed > 200) {
            const int bw = maxX - minX + 1, bh = maxY - minY + 1;
            uint32_t* area = malloc((size_t)bw * bh * 4);
            for (int j = 0; j < bh; ++j)
                memcpy(area + j * bw, now + (minY + j) * w + minX, (size_t)bw * 4);
            const int distinct = colours(area, bw * bh, 16);
            free(area);
            if (distinct >= 16) {
                printf("%.1f %d %d %d %d\n", at, minX, y + minY, bw, bh);
                return 0;
            }
        }
        free(now);
    }
    printf("timeout\n");
    return 1;
}

// Viewable children of the root window.
static int viewable(xcb_window_t* out, int max)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), NULL);
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int n = xcb_query_tree_children_length(tree);
    int count = 0;
    xcb_get_window_attributes_cookie_t* cookies = malloc(sizeof *cookies * (n ? n : 1));
    for (int i = 0; i < n; ++i)
        cookies[i] = xcb_get_window_attributes(connection, children[i]);
    for (int i = 0; i < n; ++i) {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(connection, cookies[i], NULL);
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && count < max)
            out[count++] = children[i];
        free(a);
    }
    free(cookies);
    free(tree);
    return count;
}

static int watchMenu(long long start, double timeout)
{
    xcb_window_t before[512], now[512];
    const int nb = viewable(before, 512);
    // "-": the start comes on standard input, once the windows before it are known.
    if (start == 0 && scanf("%lld", &start) != 1)
        return 2;
    xcb_window_t menu = 0;
    double mapped = -1;
    int x = 0, y = 0, w = 0, h = 0;
    while (sinceMs(start) < timeout * 1000) {
        if (!menu) {
            const int n = viewable(now, 512);
            const double at = sinceMs(start);
            for (int i = 0; i < n && !menu; ++i) {
                int known = 0;
                for (int j = 0; j < nb; ++j)
                    known |= now[i] == before[j];
                if (known)
                    continue;
                xcb_get_geometry_reply_t* g =
                    xcb_get_geometry_reply(connection, xcb_get_geometry(connection, now[i]), NULL);
                // Windows of at least 100 x 100: the menu, not a tooltip or a one-pixel helper.
                if (g && g->width >= 100 && g->height >= 100) {
                    menu = now[i];
                    mapped = at;
                    x = g->x + g->border_width;
                    y = g->y + g->border_width;
                    w = g->width;
                    h = g->height;
                    fprintf(stderr, "screen_probe: window 0x%x at %d,%d %dx%d\n", menu, x, y, w, h);
                }
                free(g);
            }
            continue;
        }
        if (x < 0)
            w += x, x = 0;
        if (y < 0)
            h += y, y = 0;
        if (x + w > rootWidth)
            w = rootWidth - x;
        if (y + h > rootHeight)
            h = rootHeight - y;
        uint32_t* pixels = grab(x, y, w, h);
        const double at = sinceMs(start);
        if (!pixels)
            return 1;
        const int distinct = colours(pixels, w * h, 16);
        free(pixels);
        if (distinct >= 16) {
            printf("%.1f %.1f %d %d %d %d\n", mapped, at, x, y, w, h);
            return 0;
        }
    }
    printf("timeout %.1f\n", mapped);
    return 1;
}

static int watchArea(long long start, double timeout, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > rootWidth || y + h > rootHeight)
        return 2;
    uint32_t* base = grab(x, y, w, h);
    if (!base)
        return 1;
    if (start == 0 && scanf("%lld", &start) != 1)
        return 2;
    while (sinceMs(start) < timeout * 1000) {
        uint32_t* now = grab(x, y, w, h);
        const double at = sinceMs(start);
        if (!now)
            return 1;
        int changed = 0;
        for (int i = 0; i < w * h; ++i)
            changed += ((now[i] ^ base[i]) & 0xffffff) != 0;
        free(now);
        if (changed * 50 > w * h) {
            printf("%.1f\n", at);
            return 0;
        }
    }
    printf("timeout\n");
    return 1;
}

int main(int argc, char** argv)
{
    const int area = argc == 8 && strcmp(argv[1], "area") == 0;
    if (argc != 4 && !area) {
        fprintf(stderr, "usage: %s cat|menu START_NS TIMEOUT_S | area START_NS TIMEOUT_S X Y W H\n", argv[0]);
        return 2;
    }
    connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "screen_probe: no X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    root = screen->root;
    rootWidth = screen->width_in_pixels;
    rootHeight = screen->height_in_pixels;
    const long long start = strcmp(argv[2], "-") == 0 ? 0 : atoll(argv[2]);
    const double timeout = atof(argv[3]);
    const int status =
        area ? watchArea(start, timeout, atoi(argv[4]), atoi(argv[5]), atoi(argv[6]), atoi(argv[7]))
        : strcmp(argv[1], "cat") == 0  ? watchCat(start, timeout)
        : strcmp(argv[1], "menu") == 0 ? watchMenu(start, timeout)
                                       : 2;
    xcb_disconnect(connection);
    return status;
}
