/*
 * Runs /bin/sh scripts through ConsoleProcessRunner and records what its output, error and
 * completion handlers deliver. A Recorder gathers each delivery under a mutex and wakes waiters
 * through a condition variable, because the handlers run on threads other than the test's.
 * allRunsOver polls the static liveRuns() count so a test knows nothing more can arrive. The tests
 * cover order and completeness before the single completion, UTF-8 decoding across reads, where
 * lines are cut, refusal of a second start, stop by interrupt then terminate, launch failures and
 * releasing the runner mid-run. Scripts that must pause until the test has seen something wait for
 * a file the test creates.
 */
#include "bridge/ConsoleProcessRunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace {

// Every test script is passed to this shell after -c.
const QString kShell = QStringLiteral("/bin/sh");

// Waits until no run is left anywhere (child, reader and delayed stop all done), so
// nothing more can be delivered.
bool allRunsOver()
{
    // Polls every millisecond, since liveRuns() offers no notification; the twenty-second limit
    // turns a stuck run into a failed assertion instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ConsoleProcessRunner::liveRuns() > 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Collects one run's deliveries in the order they arrive, from whatever thread.
struct Recorder {
    // One delivery; status means something only for 'c', whose text stays empty.
    struct Event {
        char kind; // 'o' output, 'e' error, 'c' completion
        QString text;
        int status = 0;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Event> events;
    // Set if any delivery came on the thread that built the Recorder; the tests expect deliveries
    // on other threads.
    bool onCallerThread = false;
    // Captured at construction, so a Recorder must be built on the test's own thread for
    // onCallerThread to mean anything.
    std::thread::id caller = std::this_thread::get_id();
    std::function<void(const QString &)> onOutput; // optional extra action, run inside the callback

    // Records under the lock and wakes every waiter, so each waitFor re-checks its predicate on
    // every new event.
    void add(Event e)
    {
        std::lock_guard guard(mutex);
        if (std::this_thread::get_id() == caller)
            onCallerThread = true;
        events.push_back(std::move(e));
        changed.notify_all();
    }
    ConsoleProcessRunner::TextHandler out()
    {
        // The handler holds a raw pointer to this Recorder, so the Recorder must outlive every
        // delivery of the run.
        return [this](const QString &t) {
            add({'o', t});
            // onOutput runs after add has released the mutex, so it may call back into the runner,
            // as the stop-in-callback test does.
            if (onOutput)
                onOutput(t);
        };
    }
    ConsoleProcessRunner::TextHandler err() { return [this](const QString &t) { add({'e', t}); }; }
    ConsoleProcessRunner::CompletionHandler done() { return [this](int s) { add({'c', {}, s}); }; }

    // Waits up to ms milliseconds for pred to hold over all events so far. The predicate runs with
    // the mutex held, so it must not call the locking members.
    bool waitFor(const std::function<bool(const std::vector<Event> &)> &pred, int ms = 20000)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return pred(events); });
    }
    bool waitCompletions(int n, int ms = 20000)
    {
        return waitFor([n](const auto &ev) { return completions(ev) >= n; }, ms);
    }
    static int completions(const std::vector<Event> &ev)
    {
        return int(std::count_if(ev.begin(), ev.end(), [](const Event &e) { return e.kind == 'c'; }));
    }
    // Joins one kind's texts in arrival order, so chunk boundaries vanish and only the whole
    // stream is compared.
    QString text(char kind)
    {
        std::lock_guard guard(mutex);
        QString all;
        for (const Event &e : events)
            if (e.kind == kind)
                all += e.text;
        return all;
    }
    std::vector<Event> snapshot()
    {
        std::lock_guard guard(mutex);
        return events;
    }
    // Searches the text of all deliveries joined, so a needle split over two reads still matches.
    bool saw(const QString &needle)
    {
        return waitFor([&](const auto &ev) {
            QString all;
            for (const Event &e : ev)
                all += e.text;
            return all.contains(needle);
        });
    }
};

std::optional<ConsoleRunError> startShell(ConsoleProcessRunner &runner, Recorder &rec, const QString &script)
{
    // Arguments go to the shell as separate strings, so the whole script is one argument; nullopt
    // means the start was accepted.
    return runner.start(kShell, {QStringLiteral("-c"), script}, rec.out(), rec.err(), rec.done());
}

TEST(ConsoleProcessRunner, SilentChildCompletesExactlyOnceWithoutText)
{
    ConsoleProcessRunner runner;
    Recorder rec;
    ASSERT_FALSE(startShell(runner, rec, QStringLiteral("exit 0")));
    ASSERT_TRUE(rec.waitCompletions(1));
    ASSERT_TRUE(allRunsOver());
    const auto events = rec.snapshot();
    // A silent child yields only the completion, with no empty output or error deliveries.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, 'c');
    EXPECT_EQ(events[0].status, 0);
    // The completion came from a thread other than the test's.
    EXPECT_FALSE(rec.onCallerThread);
    EXPECT_FALSE(runner.isRunning());
}

TEST(ConsoleProcessRunner, DeliversAllOutputInOrderBeforeCompletion)
{
    struct Case {
        const char *name;
        QString script;
        QString out, err;
        int status;
    };
    // The expected output of seq 1 20000 is 108,894 bytes, so order is checked across many chunks.
    QString numbers;
    for (int i = 1; i <= 20000; ++i)
        numbers += QString::number(i) + QLatin1Char('\n');
    const Case cases[] = {
        // Written just before exiting: read after the end, still before the completion.
        {"last words", QStringLiteral("printf 'a'; printf 'E1' >&2; sleep 0.1; printf 'b'; printf 'E2' >&2; printf 'last'; exit 3"),
         QStringLiteral("ablast"), QStringLiteral("E1E2"), 3},
        {"many chunks", QStringLiteral("seq 1 20000; echo fin >&2"), numbers, QStringLiteral("fin\n"), 0},
        {"killed by a signal", QStringLiteral("echo bye; kill -9 $$"), QStringLiteral("bye\n"), QString(), 9},
    };
    // Each case uses a fresh runner and recorder, and SCOPED_TRACE labels failures with the case
    // name.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleProcessRunner runner;
        Recorder rec;
        ASSERT_FALSE(startShell(runner, rec, c.script));
        ASSERT_TRUE(rec.waitCompletions(1));
        const auto events = rec.snapshot();
        // The completion comes last: every byte of both streams is delivered before it, even bytes
        // written just before exit.
        EXPECT_EQ(events.back().kind, 'c');
        // A child killed by a signal reports the signal number as its status, 9 for kill -9, just
        // as exit 3 gives 3.
        EXPECT_EQ(events.back().status, c.status);
        EXPECT_EQ(rec.text('o'), c.out);
        EXPECT_EQ(rec.text('e'), c.err);
    }
}

TEST(ConsoleProcessRunner, DecodesCharactersSplitBetweenReadsWhole)
{
    ConsoleProcessRunner runner;
    Recorder rec;
    // "П" is D0 9F: its halves arrive in separate reads, on both streams, and a
    // four-byte emoji arrives in three pieces.
    ASSERT_FALSE(startShell(runner, rec, QStringLiteral(
        "printf 'x\\320'; printf '\\320' >&2; sleep 0.2; printf '\\237ривет '; printf '\\237' >&2; sleep 0.2;"
        "printf '\\360\\237'; sleep 0.2; printf '\\230'; sleep 0.2; printf '\\200 ok'")));
    ASSERT_TRUE(rec.waitCompletions(1));
    // Both halves of a character are joined even though the other stream is read in between, so
    // each stream keeps its own pending bytes.
    EXPECT_EQ(rec.text('o'), QStringLiteral("xПривет 😀 ok"));
    EXPECT_EQ(rec.text('e'), QStringLiteral("П"));
    // No delivery may hold a replacement character: partial characters are held back, never
    // decoded early.
    for (const auto &e : rec.snapshot())
        EXPECT_FALSE(e.text.contains(QChar::ReplacementCharacter)) << e.text.toStdString();
}

// The deliveries of one stream, in the order they came.
QStringList deliveries(Recorder &rec, char kind)
{
    // Unlike text(), keeps each delivery separate so the tests can check where the text was cut.
    QStringList list;
    for (const Recorder::Event &e : rec.snapshot())
        if (e.kind == kind)
            list << e.text;
    return list;
}

// Reads cut a line wherever the child's writes and the pipe happen to end; a line goes on
// whole once its line feed comes, when its stream pauses or closes, or when the child ends.
// The child waits for the file "go" where the test has to see something first.
TEST(ConsoleProcessRunner, ALineGoesOnWholeUntilItsEndAPauseOrItsStreamsEnd)
{
    using namespace std::chrono_literals;
    struct Case {
        const char *name;
        // As the cases show, the first duration is how long a silent stream waits before its
        // partial line goes on. The second is the longest a line is held from its first byte.
        ConsoleProcessRunner::LineHold hold;
        QString script;
        QString before; // delivered before the child may go on (none: it does not wait)
        QStringList out, err;
    };
    // With both holds at an hour, only a line feed, a closed stream or the child's end cuts a
    // line. "abc" and "def\n" join, a lone "\r" does not end a line, and "no end" goes on at exit.
    // The second case's 50 ms pause hands on the prompt before the child waits, and the third's
    // exec >&- hands on "last" while the child still runs.
    const Case cases[] = {
        {"written in pieces, on both streams", {1h, 1h},
         QStringLiteral("printf 'abc'; printf 'E' >&2; sleep 0.2; printf 'def\\nxy'; printf 'RR\\n' >&2; sleep 0.2;"
                        "printf 'z\\r'; sleep 0.2; printf '\\n'; printf 'no end'"),
         {}, {QStringLiteral("abcdef\n"), QStringLiteral("xyz\r\n"), QStringLiteral("no end")}, {QStringLiteral("ERR\n")}},
        {"a stream that pauses", {50ms, 1h},
         QStringLiteral("printf 'Пароль: '; while [ ! -e go ]; do sleep 0.01; done; echo ok"), QStringLiteral("Пароль: "),
         {QStringLiteral("Пароль: "), QStringLiteral("ok\n")}, {}},
        {"a stream closed while the child goes on", {1h, 1h},
         QStringLiteral("printf 'last'; exec >&-; while [ ! -e go ]; do sleep 0.01; done"), QStringLiteral("last"),
         {QStringLiteral("last")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ConsoleProcessRunner runner;
        runner.setLineHold(c.hold);
        Recorder rec;
        // Runs in the temporary directory so the relative file "go" is looked up there.
        ASSERT_FALSE(startShell(runner, rec, QStringLiteral("cd '%1' && ").arg(dir.path()) + c.script));
        // The test creates "go" only after the partial delivery has arrived, which proves it came
        // without the child ending.
        if (!c.before.isEmpty()) {
            EXPECT_TRUE(rec.waitFor([&](const auto &events) {
                return std::any_of(events.begin(), events.end(), [&](const auto &e) { return e.text == c.before; });
            })) << "\"" << c.before.toStdString() << "\" arrives by itself";
            ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(rec.waitCompletions(1));
        // Comparing delivery lists checks the cut points, not only the joined text.
        EXPECT_EQ(deliveries(rec, 'o'), c.out);
        EXPECT_EQ(deliveries(rec, 'e'), c.err);
    }
}

// Output that keeps trickling in without a line feed still shows while it comes: the longest
// wait counts from the line's first byte, not from the latest read. The dots come far more often
// than the longest wait, even on a loaded machine, and the stream never falls silent for long
// enough to let the line go, so only the longest wait can hand it on.
TEST(ConsoleProcessRunner, ALineHeldTooLongGoesOnAsItIs)
{
    using namespace std::chrono_literals;
    QTemporaryDir dir;
    ConsoleProcessRunner runner;
    // The pause is an hour and the longest wait two seconds; the dots come every 10 ms, so the
    // stream is never silent for a pause to fire.
    runner.setLineHold({1h, 2s});
    Recorder rec;
    ASSERT_FALSE(startShell(runner, rec, QStringLiteral("cd '%1' && while [ ! -e go ]; do printf .; sleep 0.01; done; echo")
                                             .arg(dir.path())));
    // A delivery must come while the child is still printing dots, and with these holds only the
    // two-second longest wait can cause one.
    EXPECT_TRUE(rec.waitFor([](const auto &events) { return !events.empty(); })) << "the dots show while they come";
    ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly));
    ASSERT_TRUE(rec.waitCompletions(1));
    const QStringList out = deliveries(rec, 'o');
    ASSERT_GE(out.size(), 2);
    // The first delivery is dots alone, a line handed on unfinished. Joined, the deliveries form
    // one run of dots and a single line feed, so nothing is lost or repeated.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.+$")).match(out.first()).hasMatch()) << out.first().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.+\\n$")).match(out.join(QString())).hasMatch());
}

TEST(ConsoleProcessRunner, RepairsInvalidAndTruncatedBytes)
{
    ConsoleProcessRunner runner;
    Recorder rec;
    // An invalid byte mid-stream and an unfinished character at the very end each become one
    // U+FFFD. The trailing partial is flushed when the stream ends rather than held forever.
    ASSERT_FALSE(startShell(runner, rec, QStringLiteral("printf 'a\\377b'; sleep 0.1; printf 'end\\320'")));
    ASSERT_TRUE(rec.waitCompletions(1));
    EXPECT_EQ(rec.text('o'), QStringLiteral("a\uFFFDbend\uFFFD"));
}

TEST(ConsoleProcessRunner, RefusesASecondCommandWhileOneRuns)
{
    ConsoleProcessRunner runner;
    Recorder first, second;
    // The first runs for as long as the file "hold" exists.
    QTemporaryDir dir;
    const QString hold = dir.filePath(QStringLiteral("hold"));
    // The file exists before the start, so the first child keeps looping until the test removes
    // it.
    ASSERT_TRUE(QFile(hold).open(QIODevice::WriteOnly));
    ASSERT_FALSE(startShell(runner, first, QStringLiteral(
        "echo started; while [ -e '%1' ]; do sleep 0.05; done; echo finished").arg(hold)));
    // Waiting for "started" ensures the first run is under way before the second start is tried.
    ASSERT_TRUE(first.saw(QStringLiteral("started")));
    EXPECT_TRUE(runner.isRunning());

    // A start while one runs is refused at once with this error.
    const std::optional<ConsoleRunError> busy = startShell(runner, second, QStringLiteral("echo never"));
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->domain, QStringLiteral("KestrelConsole"));
    EXPECT_EQ(busy->code, 1);
    EXPECT_EQ(busy->localizedDescription, QStringLiteral("Другая команда уже выполняется"));

    QFile::remove(hold);
    ASSERT_TRUE(first.waitCompletions(1));
    EXPECT_EQ(first.text('o'), QStringLiteral("started\nfinished\n"));
    EXPECT_EQ(first.snapshot().back().status, 0);
    ASSERT_TRUE(allRunsOver());
    // Even after every run is over, the refused start has delivered nothing to its handlers.
    EXPECT_TRUE(second.snapshot().empty());
}

TEST(ConsoleProcessRunner, CompletionMayStartTheNextCommand)
{
    ConsoleProcessRunner runner;
    Recorder first, second;
    // The outer optional records whether the completion ran, and the inner one holds the nested
    // start's error, nullopt on success. m guards it because the completion runs on another
    // thread.
    std::optional<std::optional<ConsoleRunError>> restart;
    std::mutex m;
    ASSERT_FALSE(runner.start(kShell, {QStringLiteral("-c"), QStringLiteral("echo one")}, first.out(), first.err(),
                              [&](int status) {
                                  // Starting from inside the completion must be accepted: the
                                  // runner is already idle by the time the completion handler is
                                  // called.
                                  auto r = startShell(runner, second, QStringLiteral("echo two"));
                                  {
                                      std::lock_guard g(m);
                                      restart = r;
                                  }
                                  // Forwarding only after restart is stored means that once
                                  // waitCompletions sees the completion, restart is set.
                                  first.done()(status);
                              }));
    ASSERT_TRUE(first.waitCompletions(1));
    {
        std::lock_guard g(m);
        ASSERT_TRUE(restart);
        EXPECT_FALSE(*restart);
    }
    ASSERT_TRUE(second.waitCompletions(1));
    EXPECT_EQ(second.text('o'), QStringLiteral("two\n"));
}

TEST(ConsoleProcessRunner, StopEndsAChildThatHonoursTheInterrupt)
{
    ConsoleProcessRunner runner;
    Recorder rec;
    // exec replaces the shell with sleep, so the child that receives the interrupt is sleep
    // itself, which ends on it.
    ASSERT_FALSE(startShell(runner, rec, QStringLiteral("echo ready; exec sleep 30")));
    ASSERT_TRUE(rec.saw(QStringLiteral("ready")));
    runner.stop();
    ASSERT_TRUE(rec.waitCompletions(1));
    EXPECT_EQ(rec.snapshot().back().status, SIGINT); // the interrupt ended it, not the later terminate
    // The delayed terminate finds the child gone and there is nothing more to report.
    ASSERT_TRUE(allRunsOver());
    // Exactly one completion, though a terminate was still scheduled.
    EXPECT_EQ(Recorder::completions(rec.snapshot()), 1);
    EXPECT_FALSE(runner.isRunning());
}

TEST(ConsoleProcessRunner, StopTerminatesAChildThatIgnoresTheInterruptOneSecondLater)
{
    ConsoleProcessRunner runner;
    Recorder rec;
    // The trap prints on each interrupt and the loop continues, so only the terminate ends this
    // child.
    ASSERT_FALSE(startShell(runner, rec, QStringLiteral(
        "trap 'echo interrupted' INT; echo ready; while :; do sleep 0.05; done")));
    ASSERT_TRUE(rec.saw(QStringLiteral("ready")));
    QElapsedTimer timer;
    timer.start();
    runner.stop();
    runner.stop(); // twice: two interrupts, two delayed checks, still one end
    ASSERT_TRUE(rec.saw(QStringLiteral("interrupted")));
    // The interrupt was handled, yet the child still runs until the delayed terminate.
    EXPECT_TRUE(runner.isRunning());
    ASSERT_TRUE(rec.waitCompletions(1));
    EXPECT_GE(timer.elapsed(), 900); // the terminate waits its second
    EXPECT_EQ(rec.snapshot().back().status, SIGTERM);
    ASSERT_TRUE(allRunsOver()); // both delayed terminates have fired
    EXPECT_EQ(Recorder::completions(rec.snapshot()), 1);
}

TEST(ConsoleProcessRunner, StopWithoutARunningChildDoesNothing)
{
    ConsoleProcessRunner runner;
    // Stopping an idle runner must not disturb the next start.
    runner.stop(); // idle
    Recorder rec;
    ASSERT_FALSE(startShell(runner, rec, QStringLiteral("echo done")));
    ASSERT_TRUE(rec.waitCompletions(1));
    runner.stop(); // after the end
    EXPECT_FALSE(runner.isRunning());
    Recorder next;
    ASSERT_FALSE(startShell(runner, next, QStringLiteral("exit 4")));
    ASSERT_TRUE(next.waitCompletions(1));
    // After stops with nothing running, the runner still starts commands, and the exit code 4
    // arrives as the status.
    EXPECT_EQ(next.snapshot().back().status, 4);
}

TEST(ConsoleProcessRunner, StopFromInsideAnOutputCallbackDoesNotDeadlock)
{
    ConsoleProcessRunner runner;
    Recorder rec;
    // stop runs inside the output handler on the delivering thread, so that thread must not hold
    // anything stop needs.
    rec.onOutput = [&](const QString &) { runner.stop(); };
    ASSERT_FALSE(startShell(runner, rec, QStringLiteral("echo ready; exec sleep 30")));
    ASSERT_TRUE(rec.waitCompletions(1));
    EXPECT_EQ(rec.snapshot().back().status, SIGINT);
}

TEST(ConsoleProcessRunner, LaunchFailureLeavesTheRunnerIdle)
{
    QTemporaryDir dir;
    // A plain file written by QFile has no execute permission; together with a missing path and a
    // directory, it gives three ways the launch fails.
    const QString plain = dir.path() + QStringLiteral("/not-executable");
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho hi\n");
    f.close();

    for (const QString &path : {QStringLiteral("/nonexistent/adb"), plain, dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        ConsoleProcessRunner runner;
        Recorder rec;
        // A launch error comes back from start itself, in the POSIX domain and naming the path,
        // and no handler is ever called.
        const std::optional<ConsoleRunError> error = runner.start(path, {}, rec.out(), rec.err(), rec.done());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, QStringLiteral("POSIX"));
        EXPECT_TRUE(error->localizedDescription.contains(path));
        EXPECT_FALSE(runner.isRunning());
        Recorder next;
        // A failed start leaves the runner idle, so the next start on it is accepted.
        ASSERT_FALSE(startShell(runner, next, QStringLiteral("echo ok")));
        ASSERT_TRUE(next.waitCompletions(1));
        ASSERT_TRUE(allRunsOver());
        EXPECT_TRUE(rec.snapshot().empty());
    }
}

TEST(ConsoleProcessRunner, CompletionArrivesAfterTheRunnerIsReleased)
{
    Recorder honours, finishes;
    {
        // Heap-allocated so reset() can destroy the runner while its child still runs.
        auto runner = std::make_unique<ConsoleProcessRunner>();
        ASSERT_FALSE(startShell(*runner, honours, QStringLiteral("echo ready; exec sleep 30")));
        ASSERT_TRUE(honours.saw(QStringLiteral("ready")));
        runner.reset(); // releasing stops the child
    }
    // The run outlives the runner: its completion, with SIGINT as status, still reaches the
    // recorder.
    ASSERT_TRUE(honours.waitCompletions(1));
    EXPECT_EQ(honours.snapshot().back().status, SIGINT);

    {
        // Ignores the interrupt: the terminate sent after the release still ends it.
        auto runner = std::make_unique<ConsoleProcessRunner>();
        // trap '' INT makes the shell ignore the interrupt outright, unlike the earlier trap that
        // printed.
        ASSERT_FALSE(startShell(*runner, finishes, QStringLiteral(
            "trap '' INT; echo ready; while :; do sleep 0.05; done")));
        ASSERT_TRUE(finishes.saw(QStringLiteral("ready")));
        runner.reset();
    }
    ASSERT_TRUE(finishes.waitCompletions(1));
    EXPECT_EQ(finishes.snapshot().back().status, SIGTERM);
}

TEST(ConsoleProcessRunner, ChildReadsEndOfFileAndKeepsArgumentsUnchanged)
{
    ConsoleProcessRunner runner;
    Recorder rec;
    // After -c and the script, "sh" becomes $0 and the next three strings become $1 to $3, so "$@"
    // shows a space, quotes and an empty argument untouched. cat reads the child's standard input
    // and must see end of file at once, or the run would not finish.
    ASSERT_FALSE(runner.start(kShell, {QStringLiteral("-c"), QStringLiteral("cat; printf '%s|' \"$@\""),
                                       QStringLiteral("sh"), QStringLiteral("a b"), QStringLiteral("'q'"),
                                       QStringLiteral("")},
                              rec.out(), rec.err(), rec.done()));
    ASSERT_TRUE(rec.waitCompletions(1));
    // Each argument is followed by "|": "a b|" then "'q'|" then "|" for the empty one.
    EXPECT_EQ(rec.text('o'), QStringLiteral("a b|'q'||"));
}

TEST(ConsoleProcessRunner, GrandchildHoldingThePipesDoesNotDelayCompletion)
{
    ConsoleProcessRunner runner;
    Recorder rec;
    // The grandchild holds the pipes for as long as the file "hold" exists: until after the completion.
    QTemporaryDir dir;
    const QString hold = dir.filePath(QStringLiteral("hold"));
    ASSERT_TRUE(QFile(hold).open(QIODevice::WriteOnly));
    // The background subshell inherits the pipes and keeps them open, yet the completion must come
    // when the shell itself exits.
    ASSERT_FALSE(startShell(runner, rec, QStringLiteral(
        "(while [ -e '%1' ]; do sleep 0.05; done) & echo parent done").arg(hold)));
    ASSERT_TRUE(rec.waitCompletions(1));
    EXPECT_EQ(rec.text('o'), QStringLiteral("parent done\n"));
    // Removing hold afterwards lets the grandchild end so it does not outlive the test.
    QFile::remove(hold);
}

} // namespace
