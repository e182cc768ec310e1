// The store survives its writer being killed at any moment: a child process writes in a loop and
// reports each write once setInt has returned; the parent kills it at many different offsets, and
// the child also kills itself exactly between the steps of a write (around the renames). After
// each kill a reopen must find every reported write, and the one in flight whole or not at all.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "support/TempDir.h"
#include "runtime/prefs/FilePrefs.h"

namespace qs {
namespace {

using Step = FilePrefs::WriteStep;

// The n-th write of the sequence: odd writes update one key over and over, even writes fill and
// refill 40 others, so both overwrites and new keys are in flight at some kills.
std::pair<std::string, int> nthWrite(std::uint32_t n) {
    if (n % 2 == 1) return {"counter", static_cast<int>(n)};
    return {"key " + std::to_string(n / 2 % 40), static_cast<int>(n * 2654435761u)};
}

struct SelfKill {
    Step step;
    std::uint32_t parity;  // of the write to die in, after at least one completed write
};

[[noreturn]] void writeForever(const std::string& store, std::uint32_t from, int reportFd,
                               std::optional<SelfKill> selfKill) {
    FilePrefs prefs(store);
    std::uint32_t n = from;
    if (selfKill) {
        std::uint32_t target = from + 1;
        if (target % 2 != selfKill->parity) ++target;
        prefs.setStepHook([&n, target, step = selfKill->step](Step s) {
            if (n == target && s == step) ::raise(SIGKILL);
        });
    }
    for (;; ++n) {
        const auto [key, value] = nthWrite(n);
        prefs.setInt(key, value);
        if (::write(reportFd, &n, sizeof n) != sizeof n) _exit(2);
    }
}

TEST(FilePrefsCrash, EveryReportedWriteSurvivesAKillAtAnyMoment) {
    test::TempDir dir;
    const std::string store = dir.file("prefs.bin");
    std::map<std::string, int> acknowledged;  // what a reopen must find
    std::uint32_t next = 0;                   // first write not yet reported
    const Step steps[] = {Step::TempFlushed, Step::BackupLinked, Step::BackupReplaced, Step::StoreReplaced};

    for (int kill = 0; kill < 48; ++kill) {
        // Every third run dies at one step of a write (each step, in both kinds of write, twice);
        // the others are killed from outside at offsets a few milliseconds apart with odd
        // steps, so they land in every phase: encoding, the temp file, the flushes, the renames.
        std::optional<SelfKill> selfKill;
        if (kill % 3 == 0) selfKill = SelfKill{steps[kill / 3 % 4], static_cast<std::uint32_t>(kill / 12 % 2)};
        SCOPED_TRACE("kill " + std::to_string(kill) + ", first write " + std::to_string(next) +
                     (selfKill ? ", at step " + std::to_string(static_cast<int>(selfKill->step)) : ""));

        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            writeForever(store, next, fds[1], selfKill);
        }
        ::close(fds[1]);

        auto take = [&](std::uint32_t n) {
            EXPECT_EQ(n, next) << "writes reported out of order";
            const auto [key, value] = nthWrite(n);
            acknowledged[key] = value;
            next = n + 1;
        };
        std::uint32_t n = 0;
        if (!selfKill) {
            // Start the clock once the writer is in its loop, so no kill is spent on its start-up.
            ASSERT_EQ(::read(fds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
            take(n);
            ::usleep(static_cast<useconds_t>(50 + (kill * 977) % 5000));
            ASSERT_EQ(::kill(child, SIGKILL), 0);
        }
        // A writer meant to die at a step dies within its first few writes; one that never
        // reaches that step is stopped here rather than left running.
        const std::uint32_t limit = next + 8;
        bool stopped = false;
        while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
            take(n);
            if (selfKill && n > limit && !stopped) {
                stopped = true;
                ::kill(child, SIGKILL);
                ADD_FAILURE() << "the writer never reached its step";
            }
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended with status " << status;
        ::close(fds[0]);

        std::vector<std::string> log;
        FilePrefs reopened(store, [&](const std::string& line) { log.push_back(line); });
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(log[0] == "prefs: loaded " + store || (next == 0 && log[0] == "prefs: no store, fresh install"))
            << log[0];
        std::map<std::string, int> withInFlight = acknowledged;
        const auto [key, value] = nthWrite(next);
        withInFlight[key] = value;
        const auto found = reopened.all();
        const std::vector<std::pair<std::string, int>> old(acknowledged.begin(), acknowledged.end());
        const std::vector<std::pair<std::string, int>> updated(withInFlight.begin(), withInFlight.end());
        ASSERT_TRUE(found == old || found == updated)
            << "reopen found " << found.size() << " keys, counter " << reopened.getInt("counter", -1)
            << "; last reported write " << static_cast<int>(next) - 1;
    }
}

}  // namespace
}  // namespace qs
