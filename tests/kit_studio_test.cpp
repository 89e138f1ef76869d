// morvane-kit studio: the built program started on a copy of a game source, talked to over
// HTTP as the page talks to it: requests without the token or from a foreign host refused
// with nothing done, paths that leave the source refused with nothing written, writes that
// a kill cannot tear, edits that change only their own lines, the problems of a planted
// error at its line, changes on disk pushed as events, and a clean end on a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "kit/analysis/game.h"
#include "kit/analysis/play_test.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing_support::TempDir;

// Binary mode keeps CR LF and every other byte as it stands, which the byte comparisons of the
// tests rest on. A file that cannot be opened gives an empty string, not a failure.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The stream is a temporary that closes at the end of the statement, so the bytes are written
// before the next request to the studio goes out. An existing file is cut to the new bytes; a
// missing parent folder is not made.
void WriteAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Every file below a folder (hidden ones too) with its bytes.
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  // The iterator does not go down into linked folders, and a link is recorded by its target. The
  // link test has to come first, since is_regular_file follows links and would read the file
  // behind. Folders leave no entry of their own, so a new empty one does not show in a comparison.
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (fs::is_symlink(e.symlink_status()))
      files[e.path().lexically_relative(dir).string()] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_regular_file())
      files[e.path().lexically_relative(dir).string()] = ReadAll(e.path());
  return files;
}

// The studio started as the built program on src; ended by a signal when it goes.
class StudioProcess {
 public:
  // Starts the program with its standard output on a pipe and returns only once its first line has
  // been read, because the port and the token every request needs are in that line. When the line
  // is another one, a failure is recorded and the port stays 0.
  explicit StudioProcess(const std::string& src, std::vector<std::string> more = {}) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    std::vector<std::string> args = {std::string(MORVANE_BIN_DIR) + "/morvane-kit", "studio", src, "--no-open"};
    args.insert(args.end(), more.begin(), more.end());
    // The pointers lead into the strings of args, so args must not change from here on. The list
    // is made before the fork, which leaves the child nothing to do but plain system calls; execv
    // needs the null at its end.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child ends with _exit, so that a failed execv does not run the test program's own exit
    // handlers in the copy. The parent closes the write end afterwards: were it still open, a
    // child that dies without a line would leave the read below waiting forever instead of giving
    // end of file.
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // The one line of standard output: "Studio: http://127.0.0.1:PORT/?token=TOKEN".
    std::string line;
    // Read byte by byte, so that nothing beyond the line end is taken from the pipe. The loop also
    // ends on end of file or an error, and the check of the head then reports what came.
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    // The read end stays open as long as the object lives, since a later write of the program to a
    // pipe without a reader would raise SIGPIPE in it. It is stored before the check, so the early
    // return does not lose it.
    out_ = out[0];
    const std::string head = "Studio: http://127.0.0.1:";
    if (line.rfind(head, 0) != 0) {
      ADD_FAILURE() << "no Studio: line, got '" << line << "'";
      return;
    }
    // stoi stops at the first character that is no digit: of "8123/?token=ab" it takes 8123.
    port_ = std::stoi(line.substr(head.size()));
    // The token is all that follows "token=", six characters, up to the end of the line.
    token_ = line.substr(line.find("token=") + 6);
  }
  // A test that has not ended the program itself also checks here that SIGTERM gives exit code 0.
  // After End or Kill pid_ is -1 and only the pipe is left to close.
  ~StudioProcess() {
    if (pid_ > 0) {
      EXPECT_EQ(End(SIGTERM), 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  // The exit code after sig (-1 when it did not end by itself).
  int End(int sig) {
    ::kill(pid_, sig);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // The child is reaped now, so its number may go to another process. The -1 makes the
    // destructor skip its signal, which matters doubly as kill with -1 would address every process
    // the user may signal.
    pid_ = -1;
    // A program that dies of the signal's default action has not exited, and gives -1. So a 0
    // shows that it caught the signal and came to a regular end.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // SIGKILL cannot be caught, so the program gets no chance to tidy up, and it also ends a process
  // that is stopped. No exit code is expected here, unlike in End.
  void Kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  int Pid() const { return pid_; }
  int Port() const { return port_; }
  const std::string& Token() const { return token_; }

  // A client that sends the token and the right Host, as the page does.
  std::unique_ptr<httplib::Client> Client() const {
    // Each call makes a client of its own; httplib fills in the Host header from the address and
    // port given here. Checks, builds and solves answer only after their work, hence the read
    // timeout of 60 seconds (the second number is microseconds).
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port_);
    c->set_default_headers({{"X-Morvane-Token", token_}});
    c->set_read_timeout(60, 0);
    return c;
  }

 private:
  // In pid_ and out_ -1 stands for none, and the destructor looks at both before it acts.
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  std::string token_;
};

// A copy of Torvina's source in a temporary folder.
struct TorvinaCopy {
  TempDir dir;
  // Members are initialised in the order they are declared, so dir has to stand before src. The
  // source is a subfolder, which leaves room beside it for files that are outside the source but
  // still in the temporary folder. Tests declare the copy before the process, so the process ends
  // first.
  fs::path src = fs::path(dir.path()) / "torvina";
  TorvinaCopy() { fs::copy(fs::path(MORVANE_SOURCE_DIR) / "games/torvina", src, fs::copy_options::recursive); }
};

// No response gives a null value and a body that is not JSON gives a discarded one, both without
// an exception, so a bad answer shows up in the test's own expectations.
Json Body(const httplib::Result& r) {
  if (!r) return Json();
  return Json::parse(r->body, nullptr, false);
}

TEST(KitStudio, ARequestWithoutTheTokenOrFromAForeignHostIsRefusedAndChangesNothing) {
  TorvinaCopy game;
  StudioProcess studio(game.src.string());
  const auto before = Contents(game.src);
  const std::string host = "127.0.0.1:" + std::to_string(studio.Port());
  struct Case {
    const char* what;
    httplib::Headers headers;
    std::string query;
  } cases[] = {
      {"no token", {}, ""},
      {"a wrong token", {{"X-Morvane-Token", std::string(32, '0')}}, ""},
      {"a wrong token in the query", {}, "&token=" + std::string(31, 'a')},
      {"the token's first half", {{"X-Morvane-Token", studio.Token().substr(0, 16)}}, ""},
      {"a foreign Host",
       {{"X-Morvane-Token", studio.Token()}, {"Host", "studio.example.com:" + std::to_string(studio.Port())}},
       ""},
      {"another port", {{"X-Morvane-Token", studio.Token()}, {"Host", "127.0.0.1:1"}}, ""},
      {"no port", {{"X-Morvane-Token", studio.Token()}, {"Host", "localhost"}}, ""},
  };
  for (const auto& c : cases) {
    // A plain client without default headers, so that exactly the headers of the case are sent. A
    // Host among them takes the place of the one httplib would add.
    httplib::Client client("127.0.0.1", studio.Port());
    const std::string q = c.query;
    std::vector<httplib::Result> results;
    // The x=1 is there only so that the case's query can be appended with an ampersand:
    // "/api/files?x=1" and "&token=aaa" make one valid query, and an empty one leaves the path
    // valid too.
    results.push_back(client.Get(("/api/files?x=1" + q).c_str(), c.headers));
    results.push_back(client.Get(("/api/file?path=verbs.toml" + q).c_str(), c.headers));
    // From here on come the requests that would leave a trace if let through: a file overwritten,
    // one made, one deleted, one edited. The comparison after the loop finds them even if the
    // status was 403.
    results.push_back(client.Put(("/api/file?path=verbs.toml" + q).c_str(), c.headers, "broken", "text/plain"));
    results.push_back(client.Put(("/api/file?path=new.txt" + q).c_str(), c.headers, "new", "text/plain"));
    results.push_back(client.Delete(("/api/file?path=messages.txt" + q).c_str(), c.headers));
    results.push_back(client.Post(("/api/edit?x=1" + q).c_str(), c.headers,
                                  R"({"path":"game.toml","ops":[{"set":["name"],"value":"X"}]})", "application/json"));
    results.push_back(client.Post(("/api/build?x=1" + q).c_str(), c.headers, "", "application/json"));
    results.push_back(client.Get(("/?x=1" + q).c_str(), c.headers));
    for (const auto& r : results) {
      ASSERT_TRUE(r) << c.what;
      EXPECT_EQ(r->status, 403) << c.what;
      // The refusal itself must give nothing of the game away, not even its name.
      EXPECT_EQ(r->body.find("Torvina"), std::string::npos) << c.what;
    }
  }
  EXPECT_EQ(Contents(game.src), before);
  // The token in the header or the query, Host 127.0.0.1 or localhost with the port.
  httplib::Client client("127.0.0.1", studio.Port());
  EXPECT_EQ(client.Get("/api/files", {{"X-Morvane-Token", studio.Token()}})->status, 200);
  EXPECT_EQ(client.Get(("/api/files?token=" + studio.Token()).c_str())->status, 200);
  EXPECT_EQ(client
                .Get("/api/files",
                     {{"X-Morvane-Token", studio.Token()}, {"Host", "localhost:" + std::to_string(studio.Port())}})
                ->status,
            200);
}

TEST(KitStudio, APathOutOfTheSourceIsRefusedAndNothingIsWritten) {
  TorvinaCopy game;
  // The folder lies beside the source and inside the same temporary folder, so one snapshot of the
  // parent covers both the source and the place a bad path would reach.
  const fs::path outside = fs::path(game.dir.path()) / "outside";
  fs::create_directories(outside);
  WriteAll(outside / "secret.txt", "secret");
  fs::create_symlink(outside, game.src / "art" / "away");              // a folder link out
  fs::create_symlink(outside / "secret.txt", game.src / "notes.txt");  // a file link out
  WriteAll(game.src / ".hidden", "hidden");
  StudioProcess studio(game.src.string());
  auto client = studio.Client();
  // Taken after the start, so that it measures the requests alone.
  const auto before = Contents(game.dir.path());
  // Paths that climb out, absolute ones, ones through a link, hidden or backup names, and the
  // empty path. In "art/../../outside" the first two dots only return to the source and the next
  // two leave it, so a look at the first part is not enough. "art/away/new.txt" does not exist
  // yet, so the link has to be noticed in its folder.
  const std::string cases[] = {"../outside/secret.txt",
                               "../outside/new.txt",
                               "art/../../outside/secret.txt",
                               outside.string() + "/secret.txt",
                               "/tmp/morvane-studio-absolute.txt",
                               "art/away/secret.txt",
                               "art/away/new.txt",
                               "notes.txt",
                               ".hidden",
                               "art/.git/config",
                               "messages.txt~",
                               ""};
  for (const auto& path : cases) {
    // Encoded, so that the path arrives as the value of one parameter whatever characters it
    // holds.
    const std::string q = "/api/file?path=" + httplib::detail::encode_query_param(path);
    const auto put = client->Put(q.c_str(), "written", "text/plain");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 400) << path;
    EXPECT_EQ(client->Get(q.c_str())->status, 400) << path;
    EXPECT_EQ(client->Delete(q.c_str())->status, 400) << path;
  }
  EXPECT_EQ(Contents(game.dir.path()), before);
  // This target lies outside the temporary folder, where the snapshot does not reach, so it is
  // checked by itself.
  EXPECT_FALSE(fs::exists("/tmp/morvane-studio-absolute.txt"));
  // The listing follows no link out and shows nothing hidden.
  const Json files = Body(client->Get("/api/files"))["files"];
  for (const auto& f : files) {
    EXPECT_EQ(f.get<std::string>().find("away"), std::string::npos);
    EXPECT_NE(f.get<std::string>(), "notes.txt");
    EXPECT_NE(f.get<std::string>()[0], '.');
  }
  // Without a file that must be listed, an empty listing would pass the loop above.
  EXPECT_NE(std::find(files.begin(), files.end(), "places.toml"), files.end());
  // A path inside, with folders still to make, is written.
  EXPECT_EQ(client->Put("/api/file?path=tests/new/one.test", "seed 1\n", "text/plain")->status, 200);
  EXPECT_EQ(ReadAll(game.src / "tests/new/one.test"), "seed 1\n");
}

TEST(KitStudio, AWriteKilledMidWayLeavesTheOldFileAndNoVisibleTemporaryOne) {
  TorvinaCopy game;
  const std::string old = ReadAll(game.src / "messages.txt");
  {
    StudioProcess studio(game.src.string());
    // A large body, so that the write itself takes a while; the program is stopped while
    // its temporary file exists and killed there.
    const std::string large(48u << 20, 'x');
    // The PUT runs in a thread because it blocks until an answer, which never comes once the
    // program is killed; its result is of no interest. The thread holds references to studio and
    // large, so it must be joined before this block ends.
    std::thread put([&] {
      httplib::Client client("127.0.0.1", studio.Port());
      client.set_default_headers({{"X-Morvane-Token", studio.Token()}});
      client.set_write_timeout(30, 0);
      client.Put("/api/file?path=messages.txt", large, "text/plain");
    });
    // The condition looks for a name that begins with ".messages.txt." in the folder of the target
    // (rfind with position 0 tests the beginning only).
    const bool caught = testing_support::StopWhen(studio.Pid(), [&] {
      for (const auto& e : fs::directory_iterator(game.src))
        if (e.path().filename().string().rfind(".messages.txt.", 0) == 0) return true;
      return false;
    });
    EXPECT_TRUE(caught);
    // The kill comes before the join: a stopped program neither reads on nor closes the
    // connection, so the client would sit there until its own timeout.
    studio.Kill();
    put.join();
  }
  EXPECT_EQ(ReadAll(game.src / "messages.txt"), old);
  // A second start on the same folder, where the temporary file of the killed write may still lie.
  // It must neither be listed nor served in place of the old text.
  StudioProcess again(game.src.string());
  auto client = again.Client();
  const Json files = Body(client->Get("/api/files"))["files"];
  for (const auto& f : files) EXPECT_EQ(f.get<std::string>().find(".messages"), std::string::npos);
  EXPECT_EQ(client->Get("/api/file?path=messages.txt")->body, old);
  // A write that is done replaces the file whole; If-Match refuses a file changed meanwhile.
  const auto put = client->Put("/api/file?path=messages.txt", "1: A.\n", "text/plain");
  EXPECT_EQ(put->status, 200);
  EXPECT_EQ(ReadAll(game.src / "messages.txt"), "1: A.\n");
  // The current tag with an "x" added can match no version of the file, which stands in for a page
  // that holds an outdated one.
  const auto stale = client->Put("/api/file?path=messages.txt",
                                 {{"If-Match", Body(put)["etag"].get<std::string>() + "x"}}, "1: B.\n", "text/plain");
  EXPECT_EQ(stale->status, 409);
  EXPECT_EQ(ReadAll(game.src / "messages.txt"), "1: A.\n");
}

// The text with the first `from` replaced by `to` (from empty: to appended).
std::string Replaced(const std::string& text, const std::string& from, const std::string& to) {
  // An empty string would be found at position 0, so the case of appending is handled first.
  // Otherwise `from` must stand in the text exactly once: none or two of them record a failure,
  // since the expected text would then not say which lines the edit should touch.
  if (from.empty()) return text + to;
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at == std::string::npos) return text;
  EXPECT_EQ(text.find(from, at + 1), std::string::npos) << "not unique: " << from;
  return text.substr(0, at) + to + text.substr(at + from.size());
}

TEST(KitStudio, EditsChangeOnlyTheirOwnLinesAndThePutOfBeforeRestoresEveryByte) {
  TorvinaCopy game;
  // The state every case starts from and must return to. As each case restores it, the cases do
  // not depend on each other and the index of the last rule stays right throughout.
  const auto original = Contents(game.src);
  StudioProcess studio(game.src.string());
  auto client = studio.Client();
  // The blank line in front belongs to the text, so removing the rule has to take it along.
  // Indexes count from 0, as the removal of items 0 taking "well" shows, so rule 250 is the 251st.
  const std::string lastRule = "\n[[rule]]\nverb = \"use\"\nitem = \"boards\"\nmessage = \"boards_open\"\n";
  struct Case {
    const char* what;
    const char* file;
    // A JSON list of operations. Each names its place by the keys and list indexes from the root
    // down, so ["rule",250,"message"] is the message of one rule.
    const char* ops;
    std::string from, to;  // the expected text: the file's with the first `from` replaced
  } cases[] = {
      {"a place's name", "places.toml", R"([{"set":["places","square","name"],"value":"Velká \"náves\""}])",
       "name = \"Náves\"\n", "name = \"Velká \\\"náves\\\"\"\n"},
      {"a value with a comment after it", "game.toml", R"([{"set":["caption"],"value":"Nový"}])",
       "caption = \"Získá Brok Brokík ruku princezny?\"   #", "caption = \"Nový\"   #"},
      {"a key added to an item", "items.toml", R"([{"set":["items","well","take"],"value":false}])",
       "icon = \"art/items/well.png\"\n", "icon = \"art/items/well.png\"\ntake = false\n"},
      {"a new place", "places.toml",
       R"([{"set":["places","meadow","name"],"value":"Louka"},{"set":["places","meadow","at"],"value":[3,3]}])", "",
       "\n[places.meadow]\nname = \"Louka\"\nat = [3, 3]\n"},
      {"a new rule", "rules.toml",
       R"([{"append":["rule"],"value":{"verb":"examine","item":"well","message":"well_deep","remove":[{"item":"rope","from":"here"}]}}])",
       "",
       "\n[[rule]]\nverb = \"examine\"\nitem = \"well\"\nmessage = \"well_deep\"\nremove = [{ item = \"rope\", from = "
       "\"here\" }]\n"},
      {"a rule's message", "rules.toml", R"([{"set":["rule",250,"message"],"value":"boards_shut"}])",
       "verb = \"use\"\nitem = \"boards\"\nmessage = \"boards_open\"",
       "verb = \"use\"\nitem = \"boards\"\nmessage = \"boards_shut\""},
      {"a key removed", "places.toml", R"([{"remove":["places","square","items"]}])",
       "exits = [\"north\", \"east\", \"south\", \"west\"]\nitems = [\"well\", \"notice\"]\n",
       "exits = [\"north\", \"east\", \"south\", \"west\"]\n"},
      {"an element of a list removed", "places.toml", R"([{"remove":["places","square","items",0]}])",
       "items = [\"well\", \"notice\"]", "items = [\"notice\"]"},
      {"a table removed with its comment", "items.toml", R"([{"remove":["items","notice"]}])",
       "# a parchment proclamation with a red royal seal, nailed to a wooden board\n[items.notice]\nname = "
       "\"vyhlášku\"\nicon = \"art/items/notice.png\"\n\n",
       ""},
      {"the last rule removed", "rules.toml", R"([{"remove":["rule",250]}])", lastRule, ""},
      {"a place's key renamed", "places.toml", R"([{"rename":["places","square"],"to":"green"}])", "[places.square]\n",
       "[places.green]\n"},
  };
  for (const auto& c : cases) {
    const std::string before = ReadAll(game.src / c.file);
    // The operations are parsed first so that they go into the body as a JSON list and not as one
    // string.
    const Json body = {{"path", c.file}, {"ops", Json::parse(c.ops)}};
    const auto r = client->Post("/api/edit", body.dump(), "application/json");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << c.what << ": " << r->body;
    // The expected text comes from replacing in the raw file, without any TOML parser, so a space
    // or comment changed elsewhere makes the comparison fail.
    const std::string expected = Replaced(before, c.from, c.to);
    EXPECT_EQ(ReadAll(game.src / c.file), expected) << c.what;
    EXPECT_EQ(Body(r)["after"].get<std::string>(), expected) << c.what;
    EXPECT_EQ(Body(r)["before"].get<std::string>(), before) << c.what;
    // Undo: the PUT of before.
    EXPECT_EQ(
        client
            ->Put((std::string("/api/file?path=") + c.file).c_str(), Body(r)["before"].get<std::string>(), "text/plain")
            ->status,
        200);
    // The whole source is compared, not the one file, so an extra file left behind by the edit or
    // the PUT would show as well.
    EXPECT_EQ(Contents(game.src), original) << c.what;
  }
  // Files written otherwise: line ends CR LF and no line end at the end; keys only in the
  // root; an entry of a list on a line of its own.
  struct Planted {
    // In the first text "d" has to go above [a], since below that header it would belong to the
    // table a. The missing last line end is added before the new table [b], the new lines take CR
    // LF from the file, and y loses p but keeps q.
    const char* text;
    const char* ops;
    // Small enough to be given whole. In the second text the new key follows the last one of the
    // root and the comment after the name stays; in the third, removing index 1 takes the entire
    // line of the 2.
    const char* expected;
  } planted[] = {
      {"[a]\r\nx = 1\r\ny = { p = 1, q = 2 }",
       R"([{"set":["b","c"],"value":1.5},{"set":["d"],"value":"e"},{"remove":["a","y","p"]}])",
       "d = \"e\"\r\n[a]\r\nx = 1\r\ny = { q = 2 }\r\n\r\n[b]\r\nc = 1.5\r\n"},
      {"name = \"A\"  # the name\n", R"([{"set":["banner"],"value":"B"},{"set":["name"],"value":"C"}])",
       "name = \"C\"  # the name\nbanner = \"B\"\n"},
      {"m = [\n  1,\n  2,\n]\n", R"([{"remove":["m",1]}])", "m = [\n  1,\n]\n"},
  };
  for (const auto& p : planted) {
    ASSERT_EQ(client->Put("/api/file?path=planted.toml", p.text, "text/plain")->status, 200);
    const Json body = {{"path", "planted.toml"}, {"ops", Json::parse(p.ops)}};
    const auto r = client->Post("/api/edit", body.dump(), "application/json");
    ASSERT_EQ(r->status, 200) << p.ops << ": " << r->body;
    EXPECT_EQ(ReadAll(game.src / "planted.toml"), p.expected) << p.ops;
  }
  // Deleted so that the comparison with the original further down can hold.
  ASSERT_EQ(client->Delete("/api/file?path=planted.toml")->status, 200);
  // What cannot be done is refused, and the file stays.
  const char* refused[] = {
      R"([{"set":["places","square"],"value":"x"}])",          // a whole table
      R"([{"set":["places","square","name"],"value":null}])",  // no TOML value
      R"([{"remove":["places","nowhere"]}])",                  // nothing there
      R"([{"set":["rule",9999,"message"],"value":"x"}])",      // no such rule
      R"([{"set":["places","square","name"],"value":"A"},{"set":["places","square","at","x"],"value":1}])",
      R"([{"rename":["places","square"],"to":"inn"}])",  // a key another place has
      R"([{"rename":["places","square"],"to":"a b"}])",  // not a bare key
      R"([{"rename":["places","nowhere"],"to":"x"}])",   // nothing there
  };
  // In the list of two operations the first could be done alone and only the second cannot. The
  // comparison after the loop therefore also shows that a list is applied whole or not at all: a
  // square named "A" would be found there.
  for (const char* ops : refused) {
    const Json body = {{"path", "places.toml"}, {"ops", Json::parse(ops)}};
    const auto r = client->Post("/api/edit", body.dump(), "application/json");
    EXPECT_EQ(r->status, 400) << ops;
    EXPECT_TRUE(Body(r).contains("error")) << ops;
  }
  EXPECT_EQ(Contents(game.src), original);
  // The TOML as JSON names where each value stands.
  const Json toml = Body(client->Get("/api/toml?path=places.toml"));
  // Every entry is wrapped in an object that holds its position beside its "value", hence the
  // "value" between one key and the next.
  const Json& name = toml["places"]["value"]["square"]["value"]["name"];
  EXPECT_EQ(name["value"], "Náves");
  const size_t line = size_t(name["line"].get<int>());
  std::istringstream lines(original.at("places.toml"));
  std::string text;
  // Reading as many lines as the number says leaves the named line in text, so lines count from 1.
  for (size_t i = 0; i < line; ++i) std::getline(lines, text);
  EXPECT_EQ(text, "name = \"Náves\"");
  // Columns count from 1 too: the seven characters of "name = " stand before the opening quote,
  // which is thus at 8.
  EXPECT_EQ(name["column"], 8);
  EXPECT_EQ(name["end_column"], 15);
}

TEST(KitStudio, CheckAndBuildNameAPlantedErrorAtItsLineAndABuildServesTheDisk) {
  TorvinaCopy game;
  StudioProcess studio(game.src.string());
  auto client = studio.Client();
  // The untouched copy has no diagnostics, so whatever is reported further down comes from the
  // planted text.
  const Json clean = Body(client->Post("/api/check", "", "application/json"));
  EXPECT_TRUE(clean["diagnostics"].empty());
  EXPECT_EQ(clean["statistics"]["places_reachable"], 54);
  const Json built = Body(client->Post("/api/build", "", "application/json"));
  EXPECT_EQ(built["ok"], true);
  EXPECT_EQ(built["build"], 1);
  const auto tar = client->Get("/play/game.tar");
  ASSERT_EQ(tar->status, 200);
  // The magic of a tar header stands at byte 257 of the first block.
  EXPECT_EQ(tar->body.substr(257, 5), "ustar");
  EXPECT_NE(tar->body.find("map.gdt"), std::string::npos);

  // An exit that leads nowhere, planted at its line; and an unknown key.
  const std::string places = ReadAll(game.src / "places.toml");
  const std::string square = "name = \"Náves\"\npicture = \"village_square\"\n";
  const size_t at = places.find(square) + square.size();  // the square's exits
  const int line = int(std::count(places.begin(), places.begin() + long(at), '\n')) + 1;
  struct Case {
    const char* from;
    const char* to;
    const char* file;
    int line;
  } cases[] = {
      {"picture = \"village_square\"\nexits = [\"north\", \"east\",",
       "picture = \"village_square\"\nexits = [\"north\", \"up\",", "places.toml", line},
      {"name = \"Náves\"\npicture = \"village_square\"\n",
       "name = \"Náves\"\npicture = \"village_square\"\ncolour = 3\n", "places.toml", line},
  };
  for (const auto& c : cases) {
    // Always made from the text read at the start, so the errors do not pile up. It is written
    // past the studio, straight to the disk, so check and build have to read the file anew.
    WriteAll(game.src / c.file, Replaced(places, c.from, c.to));
    for (const char* api : {"/api/check", "/api/build"}) {
      const Json answer = Body(client->Post(api, "", "application/json"));
      if (std::string(api) == "/api/build") {
        EXPECT_EQ(answer["ok"], false);
      }
      bool found = false;
      for (const auto& d : answer["diagnostics"])
        found = found || (d["file"] == c.file && d["line"] == c.line && d["severity"] == "error");
      EXPECT_TRUE(found) << api << ": " << answer.dump();
    }
  }
  WriteAll(game.src / "places.toml", places);
  // Two builds failed since the first one, yet this is number 2: only a build that succeeds
  // counts.
  EXPECT_EQ(Body(client->Post("/api/build", "", "application/json"))["build"], 2);
  // From a place with an item: the story to load is on the disk.
  const Json from =
      Body(client->Post("/api/build", R"({"from":{"place":"smithy","items":["pan"]}})", "application/json"));
  EXPECT_EQ(from["ok"], true) << from.dump();
  // The slot number and the name in the archive belong together: slot 5 is the file story.005.
  EXPECT_EQ(from["load_slot"], 5);
  EXPECT_NE(client->Get("/play/game.tar")->body.find("story.005"), std::string::npos);
}

TEST(KitStudio, SolveAnswersTheWinAndTheLimitsAsCommandLists) {
  TorvinaCopy game;
  StudioProcess studio(game.src.string());
  auto client = studio.Client();
  // A budget of time that a slow build of the kit needs too.
  const Json whole = Body(client->Post("/api/solve", R"({"budget":"10m"})", "application/json"));
  ASSERT_TRUE(whole["win"].is_array()) << whole.dump();
  int commands = 0;
  for (const auto& step : whole["win"]) {
    const std::string s = step.get<std::string>();
    // The comparison adds 1 for a step that is neither a walk nor a travel and 0 otherwise, so
    // moving about is not counted. The summary's message further down has to name the same number.
    commands += s.rfind("walk ", 0) != 0 && s.rfind("travel ", 0) != 0;
  }
  EXPECT_EQ(commands, 37);
  EXPECT_EQ(whole["win"].back(), "Spoj prsten a ruku princezny");
  EXPECT_TRUE(whole["dead_ends"].empty());
  EXPECT_TRUE(whole["records"].empty());
  EXPECT_NE(whole["summary"]["message"].get<std::string>().find("can be won in 37 commands"), std::string::npos);
  // A budget of states that stops the search says so.
  const Json cut = Body(client->Post("/api/solve", R"({"budget":"50"})", "application/json"));
  // An assertion that ends the test, because the next line takes the first element.
  ASSERT_FALSE(cut["records"].empty()) << cut.dump();
  EXPECT_EQ(cut["records"][0]["id"], "limit-reached");
  EXPECT_EQ(client->Post("/api/solve", R"({"budget":"soon"})", "application/json")->status, 400);

  // A new game where the key can be thrown into the well: a dead end, with the way into it.
  TempDir dir;
  // The test only names the folder and puts nothing in it; the studio makes a new game there.
  const std::string src = dir.File("game");
  StudioProcess small(src);
  auto c = small.Client();
  // In nested braces a list of pairs that begin with a string becomes an object and the rest
  // become lists. The additional braces around the operation make "ops" a list with one element.
  const Json edit = {
      {"path", "rules.toml"},
      {"ops",
       {{{"append", {"rule"}}, {"value", {{"verb", "use_with"}, {"items", {"key", "well"}}, {"consume", {"key"}}}}}}}};
  ASSERT_EQ(c->Post("/api/edit", edit.dump(), "application/json")->status, 200);
  const Json lost = Body(c->Post("/api/solve", "", "application/json"));
  ASSERT_FALSE(lost["dead_ends"].empty()) << lost.dump();
  const Json& way = lost["dead_ends"][0]["way"];
  ASSERT_FALSE(way.empty());
  // The way must end with the command that uses two things together, told by the " a " between
  // them, as in "Spoj prsten a ruku princezny".
  EXPECT_NE(way.back().get<std::string>().find(" a "), std::string::npos) << way.dump();
  EXPECT_FALSE(lost["dead_ends"][0]["reason"].get<std::string>().empty());
  // The game can still be won: a dead end is reported beside the win, not instead of it.
  EXPECT_TRUE(lost["win"].is_array());
}

TEST(KitStudio, AChangeOnDiskByAnotherProgramIsPushedAsAnEvent) {
  TorvinaCopy game;
  StudioProcess studio(game.src.string());
  httplib::Client client("127.0.0.1", studio.Port());
  std::mutex mutex;
  std::string received;
  std::atomic<bool> done{false};
  // The Get blocks while the stream is open and hands over its data piece by piece; returning
  // false from the receiver ends it. The search runs over all that was received, as an event may
  // be split between two pieces. The mutex guards received, which the main thread reads meanwhile.
  std::thread listen([&] {
    client.set_read_timeout(20, 0);
    client.Get("/api/events", {{"X-Morvane-Token", studio.Token()}}, [&](const char* data, size_t size) {
      std::lock_guard<std::mutex> lock(mutex);
      received.append(data, size);
      return received.find("event: change") == std::string::npos;
    });
    done = true;
  });
  // The file may be changed only after the studio has confirmed the stream, or the change could
  // come before anyone listens and be missed. This wait and the later one share the one deadline.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (received.find(": connected") != std::string::npos) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Appended by the test itself and not through the API, so the studio can learn of it only from
  // the disk.
  std::ofstream(game.src / "messages.txt", std::ios::app) << "extra: Jedna zpráva navíc.\n";
  while (!done && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The thread uses client, received and done by reference, so it has to end before they go. On a
  // silent stream its read timeout of 20 seconds ends it.
  listen.join();
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_NE(received.find("event: change\ndata: {\"files\":[\"messages.txt\"]}"), std::string::npos) << received;
}

TEST(KitStudio, AFolderNewOrEmptyStartsAsANewGameAndASignalEndsItWithExitCodeZero) {
  // Each signal gets a folder and a process of its own. End has then cleared the process number,
  // so the destructor does not ask for a second end.
  for (int sig : {SIGTERM, SIGINT}) {
    TempDir dir;
    const std::string src = dir.File("new-game");
    StudioProcess studio(src);
    EXPECT_TRUE(fs::exists(fs::path(src) / "verbs.toml"));
    auto client = studio.Client();
    EXPECT_EQ(Body(client->Post("/api/build", "", "application/json"))["ok"], true);
    EXPECT_EQ(studio.End(sig), 0) << sig;
  }
  // A port another studio listens on is refused.
  TorvinaCopy game;
  StudioProcess first(game.src.string());
  // The first studio still holds the port here, and its destructor afterwards expects a clean end,
  // so the refused start must not have disturbed it.
  const auto taken = testing_support::RunBuiltProgram(
      "morvane-kit", {"studio", game.src.string(), "--no-open", "--port", std::to_string(first.Port())},
      game.dir.path());
  EXPECT_EQ(taken.exitCode, 2);
  EXPECT_NE(taken.err.find("cannot listen"), std::string::npos) << taken.err;
  // A folder that is neither empty nor a source is refused.
  TempDir other;
  other.Write("notes.txt", "mine");
  const auto run = testing_support::RunBuiltProgram("morvane-kit", {"studio", other.path(), "--no-open"}, other.path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("verbs.toml"), std::string::npos) << run.err;
  // Standard output stays empty, so whoever waits there for the "Studio:" line is not given an
  // address that nothing serves.
  EXPECT_EQ(run.out, "");
}

TEST(KitStudio, ThePageAndTheEngineAreServedWithTheTokenInTheirReferences) {
  TorvinaCopy game;
  TempDir page, engine;
  page.Write("index.html", "<script src=\"studio.js?token=__MORVANE_TOKEN__\"></script>");
  page.Write("studio.js", "export {};\n");
  // Unlike the studio's page this one has no placeholder, so the token must be added to its
  // references: with "?" to page.css, with "&" to morvane.js that already has a query. The
  // absolute link stays as it is, so the token does not go to another site.
  engine.Write("index.html",
               "<link href=\"page.css\"><script src=\"morvane.js?v=2\"></script><a href=\"https://example.org/\">");
  engine.Write("page.css", "body {}\n");
  ::setenv("MORVANE_STUDIO_PAGE", page.path().c_str(), 1);
  ::setenv("MORVANE_WEB_ENGINE", engine.path().c_str(), 1);
  // The program takes over the environment at its start. The constructor returns only after the
  // first line of output, so the variables can be removed right afterwards and do not reach the
  // programs of later tests.
  StudioProcess studio(game.src.string());
  ::unsetenv("MORVANE_STUDIO_PAGE");
  ::unsetenv("MORVANE_WEB_ENGINE");
  auto client = studio.Client();
  const std::string& token = studio.Token();
  EXPECT_EQ(client->Get("/")->body, "<script src=\"studio.js?token=" + token + "\"></script>");
  EXPECT_EQ(client->Get("/index.html")->body, client->Get("/")->body);
  EXPECT_EQ(client->Get("/play/index.html")->body, "<link href=\"page.css?token=" + token +
                                                       "\"><script src=\"morvane.js?v=2&token=" + token +
                                                       "\"></script><a href=\"https://example.org/\">");
  const auto script = client->Get("/studio.js");
  EXPECT_EQ(script->body, "export {};\n");
  EXPECT_EQ(script->get_header_value("X-Content-Type-Options"), "nosniff");
  // The tag of the answer before is sent back, and as the file is unchanged the answer is 304
  // without the body.
  EXPECT_EQ(client->Get("/studio.js", {{"If-None-Match", script->get_header_value("ETag")}})->status, 304);
  EXPECT_EQ(client->Get("/play/page.css")->body, "body {}\n");
  EXPECT_EQ(client->Get("/api/files")->get_header_value("Cache-Control"), "no-store");
  // The last two hide the slash as %2F, so that the two dots appear as a step upwards only after
  // decoding.
  for (const char* missing : {"/nothing.js", "/play/nothing.js", "/..%2Fetc%2Fpasswd", "/play/..%2Findex.html"})
    EXPECT_EQ(client->Get(missing)->status, 404) << missing;
  // Nothing built yet: no game; the replay stored is served back.
  EXPECT_EQ(client->Get("/play/game.tar")->status, 404);
  EXPECT_EQ(client->Put("/api/replay", "wait 3100\nkey space\n", "text/plain")->status, 200);
  EXPECT_EQ(client->Get("/play/input.txt")->body, "wait 3100\nkey space\n");
}

// The lines of a test file that play (no comments, expectations or shots).
std::string PlayedLines(const std::string& test) {
  // Blank lines are dropped too, and each line kept gets a line end, so two files that differ only
  // in these or in a missing last line end compare as equal.
  std::string lines, line;
  for (std::istringstream in(test); std::getline(in, line);)
    if (!line.empty() && line[0] != '#' && line.rfind("expect", 0) != 0 && line.rfind("shot", 0) != 0)
      lines += line + "\n";
  return lines;
}

TEST(KitStudio, APlayedSessionBecomesATestOfTheSameCommandsThatPasses) {
  TorvinaCopy game;
  // The game is also loaded in this process from the same copy, so that the tests the studio
  // writes can be parsed and played by the library directly.
  const kit::LoadedGame loaded = kit::LoadGame(game.src.string());
  const auto tables = kit::GameTables(loaded.built.files);
  StudioProcess studio(game.src.string());
  auto client = studio.Client();
  ASSERT_EQ(Body(client->Post("/api/build", "", "application/json"))["ok"], true);
  // Torvina's walkthroughs as their input scripts: walks, commands with slots, a travel by
  // the minimap, a story saved and loaded, the won and the lost endings.
  const fs::path walkthroughs = fs::path(MORVANE_SOURCE_DIR) / "tests/walkthroughs/torvina";
  struct Case {
    const char* name;
    const char* ending;
  } cases[] = {
      {"win", "expect ending won\n"}, {"lose_dragon", "expect ending lost\n"}, {"lose_pool", "expect ending lost\n"}};
  for (const auto& c : cases) {
    const std::string script = ReadAll(walkthroughs / (std::string(c.name) + ".txt"));
    const Json answer =
        Body(client->Post("/api/session-to-test", Json{{"script", script}, {"seed", 1}}.dump(), "application/json"));
    ASSERT_TRUE(answer.contains("test")) << answer.dump();
    const std::string written = answer["test"].get<std::string>();
    // Each walkthrough lies there twice, as the raw input (.txt) and as the test (.test). The
    // commands won back from the input must be those of the test, line for line.
    EXPECT_EQ(PlayedLines(written), PlayedLines(ReadAll(walkthroughs / (std::string(c.name) + ".test")))) << c.name;
    EXPECT_NE(written.find(c.ending), std::string::npos) << written;
    EXPECT_NE(written.find("expect carrying "), std::string::npos) << written;
    std::vector<kit::TestProblem> problems;
    const kit::TestFile test = kit::ParseTestFile("session.test", written, *tables, problems);
    ASSERT_TRUE(problems.empty()) << problems[0].message;
    // Equal text is not enough: the written test is played as well, so its expectations have to
    // hold in the game.
    const kit::PlayResult played = kit::PlayTest(loaded.built.files, test, {});
    EXPECT_TRUE(played.passed) << c.name << ": " << (played.failure ? played.failure->message : "");
  }
  // A go by the minimap.
  const std::string session = "seed 1\nwalk S\nwalk S\nwalk V\nwalk V\ndo Vezmi provaz\ngo Náves\n";
  std::vector<kit::TestProblem> problems;
  const kit::TestFile test = kit::ParseTestFile("go.test", session, *tables, problems);
  kit::PlayOptions options;
  // Makes the played result carry the input script of the session. That script goes to the studio,
  // which must give the same six commands and the seed back, a full round from commands to input
  // and back.
  options.asScript = true;
  const kit::PlayResult result = kit::PlayTest(loaded.built.files, test, options);
  ASSERT_TRUE(result.passed) << result.failure->message;
  const Json answer = Body(
      client->Post("/api/session-to-test", Json{{"script", result.script}, {"seed", 1}}.dump(), "application/json"));
  // The session has no line that PlayedLines would drop, so it is compared whole. An answer
  // without "test" gives the empty string and fails here.
  EXPECT_EQ(PlayedLines(answer.value("test", "")), session);
  EXPECT_EQ(client->Post("/api/session-to-test", R"({"script":"click here"})", "application/json")->status, 400);
}

}  // namespace
