// WinExec with program information files and the minimal batch interpreter.
#include "platform/win/winexec.h"

#include "platform/rt/files.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// Turns a command line, a batch file, or a batch file named by a program information file into a
// list of checked steps, and runs them in order on a detached thread. The whole text is parsed and
// its programs are looked up before a thread starts, so one refused line means that nothing runs.
// The caller gets a number from 32 up, or an error code, and uses the number to poll, wait, stop
// or read the report. Jobs are found through one registry with its own mutex, while each job's
// progress lies under the job's mutex, which its thread and the callers share.
extern char** environ;

namespace {

// ---- Parsing -----------------------------------------------------------------------------------

std::string lower(std::string s)
{
    // The cast matters: tolower is undefined for a negative char, which a byte above 0x7F can be.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    // Text of nothing but blanks and tabs has no first character to keep, so it gives an empty
    // string.
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool safeChar(char c)
{
    // Slashes, quotes, wildcards, percent and redirection signs are all outside this set, so a
    // word holding one is refused, not interpreted.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' || c == '+' || c == ',';
}

// A word of a batch line: only the plain characters, and never a folder part.
bool safeWord(const std::string& w) { return !w.empty() && std::all_of(w.begin(), w.end(), safeChar); }

// A plain file name: a safe word that is neither "." nor ".." and does not start with "-".
bool plainName(const std::string& w) { return safeWord(w) && w != "." && w != ".." && w[0] != '-'; }

std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ' ' || c == '\t') {
            // A run of blanks ends a word once: "a  b" gives two words, not an empty one between
            // them. There is no quoting, so a name can't contain a blank.
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

// The program file that a program line names, in the program directory ("" when none).
std::string programPath(const std::string& cName)
{
    const std::string dir = rt::programDir();
    std::vector<std::string> tries;
    std::string bare = cName;
    const std::string low = lower(cName);
    // For "EDIT.EXE" the tries are "EDIT", "edit" and "EDIT.EXE", in that order. The length test
    // keeps a bare ".exe" from becoming an empty name.
    if (low.size() > 4 && (low.ends_with(".exe") || low.ends_with(".com")))
        bare = cName.substr(0, cName.size() - 4);
    tries = {bare, lower(bare), cName};
    for (const std::string& t : tries) {
        const std::string p = dir + "/" + t;
        struct stat st {};
        // A folder can pass the X_OK test as well, hence the check for a regular file.
        if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0)
            return p;
    }
    return {};
}

// ---- Jobs --------------------------------------------------------------------------------------

struct Step {
    BatchLine line;
    std::string cProgram;  // program lines: the program file
};

// The mutex guards all the other fields. The thread and the registry each hold a shared pointer,
// so the job outlives whichever lets go first.
struct Job {
    std::mutex m;
    std::condition_variable cv;
    bool ended = false;
    bool stop = false;
    pid_t child = 0;
    WinExecReport report;
};

struct Registry {
    std::mutex m;
    std::map<UINT, std::shared_ptr<Job>> jobs;
    UINT next = 32;
};

// Never destroyed: a job's thread may still run while the program ends.
Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}

std::shared_ptr<Job> find(UINT h)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.m);
    auto it = r.jobs.find(h);
    // The pointer is copied under the registry lock, so the job stays alive for the caller even if
    // start() forgets it right after. Callers lock the job itself only once this lock is released.
    return it == r.jobs.end() ? nullptr : it->second;
}

// Runs a program and waits for it; answers its exit status (-1: ended by a signal, -2: not
// started).
int runProgram(Job& job, const Step& s, const std::string& cDir)
{
    std::vector<std::string> args = s.line.words;
    // The program gets its full path as its first argument. The argv pointers below lead into
    // these strings, so args must not change until the spawn is done.
    args[0] = s.cProgram;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The folder changes in the child alone; the current folder of this process is shared by all
    // its threads and must stay as it is.
    posix_spawn_file_actions_addchdir_np(&fa, cDir.c_str());
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // Its own process group, so that a stop ends the program together with what it started.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    int rc = 0;
    {
        // The stop test, the spawn and the storing of the pid share one hold of the lock. A stop
        // therefore comes either before, and nothing starts, or after, and finds the child to
        // kill.
        std::lock_guard<std::mutex> lock(job.m);
        if (!job.stop)
            rc = posix_spawn(&pid, s.cProgram.c_str(), &fa, &attr, argv.data(), environ);
        else
            rc = ECANCELED;
        if (rc == 0)
            job.child = pid;
    }
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return -2;
    int status = 0;
    // Waits without the job lock, so that WinExecStop can take it meanwhile. A wait interrupted by
    // a signal is taken up again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    {
        std::lock_guard<std::mutex> lock(job.m);
        job.child = 0;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Copies source to target in the folder; the target appears only when it is complete.
bool copyFile(const std::string& cDir, const std::string& cFrom, const std::string& cTo)
{
    auto bytes = rt::readFile(cDir + "/" + cFrom);
    if (!bytes)
        return false;
    // For the target "A.TXT" the data goes first to ".A.TXT.copy". It lies in the same folder, so
    // the rename stays within one file system.
    const std::string part = cDir + "/." + cTo + ".copy";
    if (rt::writeFile(part, *bytes) != 0) {
        rt::eraseFile(part);
        return false;
    }
    if (rt::renameFile(part, cDir + "/" + cTo) != 0) {
        rt::eraseFile(part);
        return false;
    }
    return true;
}

// The line as the report names it.
std::string lineText(const BatchLine& b)
{
    // The parser drops the word "copy" from a copy line, so it is put back here: the words "A" and
    // "B" give "copy A B".
    std::string t = b.kind == BatchLine::Kind::Copy ? "copy" : "";
    for (const std::string& w : b.words)
        t += (t.empty() ? "" : " ") + w;
    return t;
}

void runJob(std::shared_ptr<Job> job, std::vector<Step> steps, std::string cDir)
{
    for (const Step& s : steps) {
        {
            // Stop is looked at between lines, so a copy already under way is finished. A failed
            // line doesn't end the batch; the next one still runs.
            std::lock_guard<std::mutex> lock(job->m);
            if (job->stop)
                break;
        }
        bool ok = true;
        int exitCode = 0;
        if (s.line.kind == BatchLine::Kind::Program) {
            exitCode = runProgram(*job, s, cDir);
            // Only a program that could not be started counts as failed. One that exits with 3 or
            // is killed counts as run, with 3 or -1 among the exit codes.
            ok = exitCode != -2;
        } else {
            ok = copyFile(cDir, s.line.words[0], s.line.words[1]);
        }
        std::lock_guard<std::mutex> lock(job->m);
        if (s.line.kind == BatchLine::Kind::Program && ok)
            job->report.aExitCodes.push_back(exitCode);
        if (ok)
            ++job->report.nLinesRun;
        else
            job->report.aFailed.push_back(lineText(s.line));
    }
    // Reached after the last step and after a stop alike, so waiters are woken in both cases.
    std::lock_guard<std::mutex> lock(job->m);
    job->ended = true;
    job->report.lEnded = true;
    job->report.lStopped = job->stop;
    job->cv.notify_all();
}

// Turns the lines into steps; answers 0 or the error code of the start.
UINT prepare(const std::vector<std::string>& lines, std::vector<Step>& steps)
{
    // The first bad line ends the preparation with its code; steps gathered before it are left in
    // the vector, and the callers drop them. Blank lines add no step.
    for (const std::string& l : lines) {
        BatchLine b = ParseBatchLine(l);
        switch (b.kind) {
        case BatchLine::Kind::Empty: continue;
        case BatchLine::Kind::Refused: return WINEXEC_BAD_FORMAT;
        case BatchLine::Kind::Copy: steps.push_back({std::move(b), {}}); break;
        case BatchLine::Kind::Program: {
            // Looked up before b is moved into the step, as the move takes its words away.
            std::string p = programPath(b.words[0]);
            if (p.empty())
                return WINEXEC_NOT_FOUND;
            steps.push_back({std::move(b), std::move(p)});
            break;
        }
        }
    }
    return 0;
}

UINT start(std::vector<Step> steps, std::string cDir)
{
    auto job = std::make_shared<Job>();
    UINT h = 0;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.m);
        // Forget jobs that ended long ago, so the numbers can come round again.
        for (auto it = r.jobs.begin(); r.jobs.size() > 64 && it != r.jobs.end();) {
            std::lock_guard<std::mutex> jl(it->second->m);
            it = it->second->ended ? r.jobs.erase(it) : std::next(it);
        }
        do {
            // Numbers run from 32 to 0xFFF0 and then begin at 32 again, passing over those still
            // in the registry.
            h = r.next;
            r.next = r.next >= 0xFFF0 ? 32 : UINT(r.next + 1);
        } while (r.jobs.count(h));
        // Entered before the thread starts and the number is returned, so the caller can look it
        // up at once.
        r.jobs[h] = job;
    }
    std::thread(runJob, job, std::move(steps), std::move(cDir)).detach();
    return h;
}

UINT startBatch(const std::string& cBatch)
{
    auto text = rt::readFile(cBatch);
    if (!text)
        return WINEXEC_NOT_FOUND;
    std::vector<Step> steps;
    if (UINT err = prepare(SplitBatchText(*text), steps))
        return err;
    // Copies and programs work in the batch file's folder, though the programs are looked up in
    // the program directory. A batch without steps still gets a number, and its job ends right
    // away.
    return start(std::move(steps), rt::dirName(cBatch));
}

}  // namespace

// ---- Interface -----------------------------------------------------------------------------------

BatchLine ParseBatchLine(const std::string& cLine)
{
    BatchLine b;
    const std::string line = trim(cLine);
    if (line.empty())
        return b;
    std::vector<std::string> w = words(line);
    auto refuse = [&](std::string why) {
        b.kind = BatchLine::Kind::Refused;
        b.words = w;
        b.cWhy = std::move(why);
        return b;
    };
    if (lower(w[0]) == "copy") {
        if (w.size() != 3)
            return refuse("copy takes a source and a target");
        if (!plainName(w[1]) || !plainName(w[2]))
            return refuse("copy takes plain file names");
        b.kind = BatchLine::Kind::Copy;
        // runJob relies on this order: the source is word 0, the target word 1.
        b.words = {w[1], w[2]};
        return b;
    }
    if (!plainName(w[0]))
        return refuse("not a program name: " + w[0]);
    // Arguments are held to less than the program name: "-x" passes, while "/x" is refused for its
    // slash.
    for (std::size_t i = 1; i < w.size(); ++i)
        if (!safeWord(w[i]))
            return refuse("argument not allowed: " + w[i]);
    b.kind = BatchLine::Kind::Program;
    b.words = std::move(w);
    return b;
}

std::vector<std::string> SplitBatchText(const std::string& cText)
{
    // The character 0x1A ends a DOS text; what follows it is ignored. Without one, find gives npos
    // and the whole text is kept.
    std::string text = cText.substr(0, cText.find('\x1A'));
    std::vector<std::string> out;
    std::string cur;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out.push_back(cur);
            cur.clear();
            // A CR LF pair ends one line, not two: "a\r\n\r\nb" gives "a", an empty line and "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

std::string PifBatchName(const std::string& cPifText)
{
    bool inSection = false;
    for (const std::string& raw : SplitBatchText(cPifText)) {
        const std::string l = trim(raw);
        if (l.empty() || l[0] == ';')
            continue;
        if (l[0] == '[') {
            // Any other section heading switches this off again, so keys count only inside the one
            // section.
            inSection = lower(l) == "[programm]";
            continue;
        }
        const auto eq = l.find('=');
        if (!inSection || eq == std::string::npos)
            continue;
        if (lower(trim(l.substr(0, eq))) == "datei") {
            const std::string name = trim(l.substr(eq + 1));
            // The first matching key decides, even when its name is refused. A plain name keeps
            // the batch file in the folder of the information file.
            return plainName(name) ? name : std::string();
        }
    }
    return {};
}

UINT WinExec(const std::string& cCmdLine, UINT nCmdShow)
{
    (void)nCmdShow;
    const std::string cmd = trim(cCmdLine);
    const std::string low = lower(cmd);
    // The ending of the whole line decides, so "run.bat 1" is not taken for a batch file but goes
    // on as a program line.
    if (low.ends_with(".pif")) {
        auto text = rt::readFile(cmd);
        if (!text)
            return WINEXEC_NOT_FOUND;
        const std::string batch = PifBatchName(*text);
        if (batch.empty())
            return WINEXEC_BAD_FORMAT;
        return startBatch(rt::dirName(cmd) + "/" + batch);
    }
    if (low.ends_with(".bat"))
        return startBatch(cmd);
    std::vector<Step> steps;
    if (UINT err = prepare({cmd}, steps))
        return err;
    // A blank command line passes prepare() without a step and is reported as not found.
    if (steps.empty())
        return WINEXEC_NOT_FOUND;
    return start(std::move(steps), rt::programDir());
}

bool WinExecRunning(UINT h)
{
    auto job = find(h);
    if (!job)
        return false;
    std::lock_guard<std::mutex> lock(job->m);
    return !job->ended;
}

bool WinExecWait(UINT h, int nMillis)
{
    auto job = find(h);
    // An unknown or forgotten number counts as ended, in line with WinExecRunning.
    if (!job)
        return true;
    std::unique_lock<std::mutex> lock(job->m);
    // A negative time waits like 0: it answers at once whether the job has ended. False means that
    // the time ran out first.
    return job->cv.wait_for(lock, std::chrono::milliseconds(std::max(0, nMillis)), [&] { return job->ended; });
}

void WinExecStop(UINT h)
{
    auto job = find(h);
    if (!job)
        return;
    std::lock_guard<std::mutex> lock(job->m);
    // Set even when no program is running, so that the thread leaves before its next line. This
    // doesn't wait for the end; WinExecWait does.
    job->stop = true;
    if (job->child > 0)
        ::kill(-job->child, SIGKILL);  // the group of the program this job started
}

WinExecReport WinExecState(UINT h)
{
    auto job = find(h);
    if (!job)
        return {};
    std::lock_guard<std::mutex> lock(job->m);
    // A copy made under the lock, so its counts and lists fit together; while the job runs it
    // covers the lines done so far.
    return job->report;
}
