// The built vesk-table's outputs and inputs at their edges: an export named over the table it
// reads from standard input, an export that cannot be written whole, an output name that is a
// symbolic link, and a named pipe whose writer comes late.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <thread>
#include <vector>

#include "testing/blocked_call_posix.h"
#include "tools/table/table_test_util.h"

namespace {

using namespace table_test;

class TableOutputTest : public TableFolderTest {
protected:
    void SetUp() override {
        TableFolderTest::SetUp();
        table_ = sample_image();
        write_file(ENEMY_FILE_NAME, table_);
        ASSERT_EQ(run_table("export -o m.csv").status, 0);
        export_ = read_text("m.csv");
    }
    // The names in the folder but the runs' own out.txt and err.txt.
    static std::vector<std::string> names() {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.path().filename() != "out.txt" && entry.path().filename() != "err.txt")
                found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }

    Bytes table_;
    std::string export_;
};

// The table streamed from standard input is the file the shell opened: an export over it, by
// any of its names, would leave a CSV where the table was.
TEST_F(TableOutputTest, AnExportOverTheTableItReadsFromStandardInputIsRefused) {
    ASSERT_EQ(symlink(ENEMY_FILE_NAME, "link.dat"), 0);
    for (const char* arguments : {"export - -o VENEMY.DAT < VENEMY.DAT", "export - -o link.dat < VENEMY.DAT",
                                  "export - -o VENEMY.DAT < link.dat"}) {
        SCOPED_TRACE(arguments);
        const ProgramRun r = run_table(arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.starts_with("vesk-table: will not write the export over the table itself")) << r.err;
        EXPECT_EQ(read_file(ENEMY_FILE_NAME), table_);
    }
    // Another file is written as ever.
    const ProgramRun other = run_table("export - -o other.csv < VENEMY.DAT");
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(read_text("other.csv"), export_);
}

// As a full disk would, a file-size limit stops the export part way: the old export is as it
// was, and no part of the new one is left.
TEST_F(TableOutputTest, AnExportThatCannotBeWrittenWholeLeavesTheOldFile) {
    write_text("m.csv", "the old export");
    const ProgramRun r = run_table("export -o m.csv", "ulimit -f 10");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vesk-table: cannot write m.csv: File too large; the file is as it was\n");
    EXPECT_EQ(read_text("m.csv"), "the old export");
    EXPECT_EQ(names(), (std::vector<std::string>{"VENEMY.DAT", "m.csv"}));
}

// Killed at any step of the write (strace stops it with SIGKILL as it enters the call), the
// export leaves the old file as it was: the new one gets the name only once it is whole.
TEST_F(TableOutputTest, AnExportKilledPartWayLeavesTheOldFile) {
    const std::string strace = system_program("strace");
    if (strace.empty()) GTEST_SKIP() << "strace is not installed";
    for (const char* call : {"write", "fsync", "rename"}) {
        SCOPED_TRACE(call);
        write_text("m.csv", "the old export");
        // LeakSanitizer cannot run under ptrace.
        const ProgramRun r = run_table(
            "export -o m.csv", "",
            strace + " -o /dev/null -E ASAN_OPTIONS=detect_leaks=0 -e inject=" + call + ":signal=KILL:when=1");
        EXPECT_EQ(r.status, 128 + SIGKILL) << r.err;
        EXPECT_EQ(read_text("m.csv"), "the old export");
    }
}

// A file of the user's in a folder the user may not write: no new file can be made beside it.
// Said as such, with the way that still writes it (in place, as the shell's > does).
TEST_F(TableOutputTest, AnExportWhereNoNewFileCanBeMadeSaysSoAndTheWayThatWrites) {
    std::string why_not;
    const std::string table = copy_for_other_user(VESK_TABLE, &why_not);
    if (table.empty()) GTEST_SKIP() << why_not;
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    write_text("m.csv", "the old export");
    ASSERT_EQ(chown("m.csv", OTHER_USER, OTHER_USER), 0);
    std::string setpriv;
    for (const std::string& word : as_other_user_words()) setpriv += word + " ";
    const ProgramRun r = run_table("export -o m.csv", "", setpriv, table);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "vesk-table: cannot write m.csv: no new file can be made in its folder (Permission denied), and "
              "it is replaced only by a whole new one; it is as it was; without -o, the shell's > m.csv "
              "writes into it in place\n");
    EXPECT_EQ(read_text("m.csv"), "the old export");
}

// The rename gives the name to the export: a link there is replaced and said to be, what it
// pointed to kept. /dev/stdout, the system's link to standard output, is written through.
TEST_F(TableOutputTest, AnOutputThatIsASymbolicLinkIsReplacedNotFollowed) {
    write_text("notes.txt", "my notes");
    ASSERT_EQ(symlink("notes.txt", "monsters.csv"), 0);
    const ProgramRun r = run_table("export -o monsters.csv");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "vesk-table: monsters.csv was a symbolic link: it is now a file of its own, and what it "
              "pointed to is as it was\n");
    EXPECT_FALSE(std::filesystem::is_symlink("monsters.csv"));
    EXPECT_EQ(read_text("monsters.csv"), export_);
    EXPECT_EQ(read_text("notes.txt"), "my notes");

    const ProgramRun out = run_table("export -o /dev/stdout");
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.out, export_);
    EXPECT_TRUE(std::filesystem::is_symlink("/dev/stdout"));
}

// vesk-table started with `arguments` (words without quotes), its output and errors in out.txt
// and err.txt; its process number.
pid_t start_table(const std::string& arguments) {
    std::vector<std::string> words{VESK_TABLE};
    for (size_t start = 0; start < arguments.size();) {
        const size_t end = std::min(arguments.find(' ', start), arguments.size());
        words.push_back(arguments.substr(start, end - start));
        start = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Feeds `bytes` into the pipe `ff` once vesk-table, process `pid`, sleeps in its open of it
// and holds it (a writer's open without waiting fails until then): late, as a writer started
// a second after the reader is, yet never after a time. Gives up once vesk-table has ended.
// Its exit status.
int feed_late(pid_t pid, const std::string& bytes) {
    int status = 0;
    bool ended = false;
    int fd = -1;
    while (fd < 0 && !ended) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended && blocked_in_open(pid, pid)) fd = open("ff", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) std::this_thread::yield();
    }
    if (fd >= 0) {
        fcntl(fd, F_SETFL, 0);  // the rest written waiting for the reader, as cat does
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        close(fd);
    }
    if (!ended) waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `mkfifo ff; (sleep 1; cat VENEMY.DAT > ff) & vesk-table list ff` once read the pipe as
// empty (error 15, 0 bytes): a table or an import's file in a named pipe is read once its
// writer has come.
TEST_F(TableOutputTest, ANamedPipeWhoseWriterComesLateIsReadWhole) {
    const struct {
        const char* arguments;
        std::string fed;
        const char* out_starts;
    } cases[] = {
        {"list ff", std::string(table_.begin(), table_.end()), "Record  Level"},
        {"import ff", export_, "no field changed; nothing written\n"},
        {"import --dry-run --format csv ff", export_, "would change 0 fields in 0 records"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::filesystem::remove("ff");
        ASSERT_EQ(mkfifo("ff", 0600), 0);
        const int status = feed_late(start_table(c.arguments), c.fed);
        EXPECT_EQ(status, 0) << read_text("err.txt");
        EXPECT_TRUE(read_text("out.txt").starts_with(c.out_starts)) << read_text("out.txt").substr(0, 200);
    }
}

}  // namespace
