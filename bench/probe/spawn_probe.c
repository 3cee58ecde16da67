/* Runs a program once from this small process and prints its wall time and peak memory.
 *
 * Usage: tivora_spawn_probe DIR PROGRAM [ARG...]
 * Prints "MILLISECONDS PEAK_KB EXIT_CODE" (-1 when a signal ended it). A child's peak resident
 * memory as the kernel reports it (wait4) is at least that of the process it was forked from,
 * so the bench, itself several megabytes, forks this instead: what it prints is the program's
 * own peak, or this process's (about 1 MB) when the program's is smaller.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kTimeoutSeconds = 60 };   /* a run that hangs is ended by SIGALRM */

static double NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fputs("usage: tivora_spawn_probe DIR PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    double start = NowMs();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        if (chdir(argv[1]) != 0 || null < 0) _exit(127);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        alarm(kTimeoutSeconds);
        execv(argv[2], argv + 2);
        _exit(127);
    }
    if (pid < 0) return 1;
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) return 1;
    double ms = NowMs() - start;
    printf("%.3f %ld %d\n", ms, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
