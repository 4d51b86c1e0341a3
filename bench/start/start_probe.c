// start_probe TITLE COMMAND [ARG...]: starts the command under the X display of DISPLAY and waits
// for a top-level window of that title to be mapped. Prints the milliseconds from the start to the
// mapping, the shared objects the process has mapped by then and how many of them are Qt WebEngine
// libraries, then ends the process. Exit status 1 when no such window came within 60 seconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int has_title(Display* d, Window w, const char* title)
{
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False), net_name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* value = NULL;
    int same = 0;
    if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &n, &after, &value) == Success && value) {
        same = strcmp((const char*)value, title) == 0;
        XFree(value);
    }
    return same;
}

// Counts the distinct shared objects in the process's map, and the WebEngine ones among them.
static void count_libraries(pid_t pid, int* all, int* webengine)
{
    char path[64], line[4096], last[4096] = "";
    snprintf(path, sizeof path, "/proc/%d/maps", (int)pid);
    FILE* f = fopen(path, "r");
    *all = *webengine = 0;
    if (!f)
        return;
    while (fgets(line, sizeof line, f)) {
        const char* file = strchr(line, '/');
        if (!file || !strstr(file, ".so"))
            continue;
        if (strcmp(file, last) == 0)
            continue;
        snprintf(last, sizeof last, "%s", file);
        ++*all;
        if (strstr(file, "libQt6WebEngine"))
            ++*webengine;
    }
    fclose(f);
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: start_probe TITLE COMMAND [ARG...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "start_probe: no X display\n");
        return 2;
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    const double start = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    const int fd = ConnectionNumber(d);
    double shown = -1;
    while (shown < 0 && now_ms() - start < 60000) {
        while (shown < 0 && XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && has_title(d, e.xmap.window, argv[1]))
                shown = now_ms();
        }
        if (shown >= 0 || waitpid(pid, NULL, WNOHANG) == pid)
            break;
        fd_set in;
        FD_ZERO(&in);
        FD_SET(fd, &in);
        struct timeval tick = {0, 20000};
        select(fd + 1, &in, NULL, NULL, &tick);
    }
    int all = 0, webengine = 0;
    if (shown >= 0)
        count_libraries(pid, &all, &webengine);
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    if (shown < 0) {
        fprintf(stderr, "start_probe: no window \"%s\"\n", argv[1]);
        return 1;
    }
    printf("%.1f %d %d\n", shown - start, all, webengine);
    return 0;
}
