// The signal handlers: the terminal given back before a fatal signal takes effect, on a stop
// and again after it, and a wake-up for a resize. Only async-signal-safe calls in here.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/tty.h"
#include "terminal/tty_state_posix.h"

namespace tty_detail {
namespace {

void unblock(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Sets `event` and wakes the program's poll through the pipe.
void wake_up(unsigned event) {
    g_tty.events.fetch_or(event);
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(g_tty.wake_write, &byte, 1);
}

SavedAction* saved_action(int sig) {
    for (SavedAction& a : g_tty.actions)
        if (a.signal == sig) return &a;
    return nullptr;
}

void on_fatal_signal(int sig, siginfo_t* info, void*) {
    const int saved_errno = errno;
    give_back_from_signal();
    // Then the signal does what it would have done without us.
    if (SavedAction* a = saved_action(sig)) sigaction(sig, &a->old, nullptr);
    const bool real_fault =
        info && info->si_code > 0 && (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL);
    if (!real_fault) {  // a real fault simply happens again on return
        unblock(sig);
        raise(sig);
    }
    errno = saved_errno;
}

void on_continue_signal(int) {
    const int saved_errno = errno;
    if (g_tty.open) {
        tcsetattr(g_tty.fd, TCSANOW, &g_tty.raw);  // the shell may have changed the modes meanwhile
        if (g_tty.left_for_stop) {
            const ModeSequences& s = g_tty.sequences[g_tty.sequence_slot];
            write_all_to(g_tty.fd, s.enter, s.enter_size, SIGNAL_WRITE_TIMEOUT_MS);
            g_tty.left_for_stop = 0;
        }
        wake_up(TTY_CONTINUED);
    }
    errno = saved_errno;
}

void on_stop_signal(int) {
    const int saved_errno = errno;
    if (g_tty.open) {
        tcsetattr(g_tty.fd, TCSANOW, &g_tty.saved);
        send_leave_sequence(SIGNAL_WRITE_TIMEOUT_MS);
        g_tty.left_for_stop = 1;
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    struct sigaction ours {};
    sigaction(SIGTSTP, &dfl, &ours);
    unblock(SIGTSTP);
    raise(SIGTSTP);  // stopped here until SIGCONT
    sigaction(SIGTSTP, &ours, nullptr);
    // An orphaned process group is not stopped: the terminal is taken back at once then.
    if (g_tty.left_for_stop) on_continue_signal(SIGCONT);
    errno = saved_errno;
}

void on_resize_signal(int) {
    const int saved_errno = errno;
    wake_up(TTY_RESIZED);
    errno = saved_errno;
}

// The fatal signals, then the real-time ones, each once.
template <typename Visit>
void for_each_fatal_signal(Visit visit) {
    for (int sig : FATAL_SIGNALS) visit(sig);
    for (int sig = SIGRTMIN, n = 0; sig <= SIGRTMAX && n < MAX_REALTIME_SIGNALS; ++sig, ++n) visit(sig);
}

void install_fatal_handler(SavedAction& a, int sig, const sigset_t& all) {
    a.signal = sig;
    sigaction(sig, nullptr, &a.old);
    a.installed = a.old.sa_handler != SIG_IGN;  // ignored (nohup, background): left so
    if (!a.installed) return;
    struct sigaction sa {};
    sa.sa_sigaction = on_fatal_signal;
    sa.sa_mask = all;
    sa.sa_flags = SA_SIGINFO;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

void install_handlers() {
    sigset_t all;
    sigemptyset(&all);
    for_each_fatal_signal([&](int sig) { sigaddset(&all, sig); });
    sigaddset(&all, SIGWINCH);
    int i = 0;
    for_each_fatal_signal([&](int sig) { install_fatal_handler(g_tty.actions[i++], sig, all); });
    for (int sig : OTHER_SIGNALS) {
        SavedAction& a = g_tty.actions[i++];
        a.signal = sig;
        a.installed = true;
        struct sigaction sa {};
        sa.sa_handler = sig == SIGTSTP ? on_stop_signal : sig == SIGCONT ? on_continue_signal : on_resize_signal;
        sa.sa_flags = SA_RESTART;
        sigaction(sig, &sa, &a.old);
    }
}

void uninstall_handlers() {
    for (SavedAction& a : g_tty.actions)
        if (a.installed) sigaction(a.signal, &a.old, nullptr);
}

}  // namespace tty_detail
