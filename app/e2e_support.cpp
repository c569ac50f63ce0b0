/*
 * Builds JSON requests, runs the tavi program as a child process fed with them on standard input,
 * and turns what it prints into replies. runTavi joins the requests into lines and passes the text
 * to runTaviWithInput, which owns the pipes, the spawn, the poll loop and the parsing into a Run.
 * Replies are matched to requests by position alone, so a test's index into Run::at depends on how
 * many requests it placed before.
 */
#include "app/e2e_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tavi::e2e {

namespace req {
Json op(const char* name) { return Json{{"op", name}}; }
Json run(double seconds) { return Json{{"op", "run"}, {"seconds", seconds}}; }
Json frames(int n) { return Json{{"op", "frames"}, {"n", n}}; }
Json load(const std::string& scene) { return Json{{"op", "load"}, {"scene", scene}}; }
Json object(const std::string& path) { return Json{{"op", "object"}, {"path", path}}; }
Json click(const std::string& path) { return Json{{"op", "click"}, {"path", path}}; }
Json get(const std::string& path, const std::string& component, const std::string& field) {
  return Json{{"op", "get"}, {"path", path}, {"component", component}, {"field", field}};
}
Json text(const std::string& path) { return get(path, "Label", "text"); }
Json storeGet(const std::string& key, const char* type) { return Json{{"op", "store.get"}, {"key", key}, {"type", type}}; }
Json storeString(const std::string& key, const std::string& value) {
  return Json{{"op", "store.set"}, {"key", key}, {"type", "string"}, {"value", value}};
}
Json storeInt(const std::string& key, int value) { return Json{{"op", "store.set"}, {"key", key}, {"type", "int"}, {"value", value}}; }
Json camera(const std::vector<std::string>& files) { return Json{{"op", "camera"}, {"files", files}}; }
}  // namespace req

const Json& Run::at(size_t i) const {
  // With 3 replies, index 3 throws. The child's stderr goes into the message because a missing
  // reply often means the program ended early.
  if (i >= replies.size())
    throw std::runtime_error("no reply " + std::to_string(i) + " (got " + std::to_string(replies.size()) +
                             " replies); stderr:\n" + stderrText);
  return replies[i];
}

DataDir::DataDir() {
  // mkdtemp fills in the X's in place, so this must be a writable array; the result points into it
  // and is copied into path before it goes.
  char tmpl[] = "/tmp/tavi-e2e-XXXXXX";
  const char* made = ::mkdtemp(tmpl);
  if (!made) throw std::runtime_error("cannot make a temporary data folder");
  path = made;
}

DataDir::~DataDir() {
  // With an error code, a failed removal is ignored instead of throwing out of a destructor, which
  // would end the test program.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

Run runTavi(const std::filesystem::path& dataDir, const std::vector<Json>& requests, const std::vector<std::string>& extra) {
  std::string input;
  // dump() without an indent escapes line breaks inside strings, so one request stays one line.
  for (auto& r : requests) input += r.dump() + "\n";
  return runTaviWithInput(dataDir, input, extra);
}

Run runTaviWithInput(const std::filesystem::path& dataDir, const std::string& input, const std::vector<std::string>& extra) {
#ifndef TAVI_EXE
#error "TAVI_EXE must name the tavi program"
#endif

  int in[2], out[2], err[2];
  if (::pipe(in) || ::pipe(out) || ::pipe(err)) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // The child drops the original descriptors after the copies are made. If it kept in[1], its own
  // standard input would never reach end of file.
  for (int fd : {in[1], out[0], err[0], in[0], out[1], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);

  std::vector<std::string> args = {TAVI_EXE, "--headless", "--data-dir", dataDir.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  // These pointers lead into the strings of args, so args must not change between here and the
  // spawn.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, TAVI_EXE, &actions, nullptr, argv.data(), environ);
  // The child's pipe ends are closed next: a write end left open here would keep read() from ever
  // returning 0.
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // posix_spawn returns the error number itself, so rc is used rather than errno.
  if (rc != 0) throw std::runtime_error(std::string("cannot start tavi: ") + std::strerror(rc));

  // Feed input and read both outputs without blocking on either.
  ::signal(SIGPIPE, SIG_IGN);
  std::string stdoutText, stderrText;
  size_t written = 0;
  int inFd = in[1];
  // One limit for the whole run. The 200 ms poll timeout makes sure it is looked at even when the
  // child is silent.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool outOpen = true, errOpen = true;
  char buf[65536];
  while (outOpen || errOpen) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      break;
    }
    // Rebuilt each round, so that closed streams drop out.
    std::vector<pollfd> fds;
    if (outOpen) fds.push_back({out[0], POLLIN, 0});
    if (errOpen) fds.push_back({err[0], POLLIN, 0});
    if (inFd >= 0) fds.push_back({inFd, POLLOUT, 0});
    ::poll(fds.data(), fds.size(), 200);
    for (auto& p : fds) {
      if (p.fd == inFd && (p.revents & (POLLOUT | POLLERR | POLLHUP))) {
        ssize_t n = ::write(inFd, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        // A write may take only part of the input, and the rest waits for a later round. Closing
        // tells the child that no more requests come; empty input gets here on its first write,
        // since 0 == 0.
        if (n < 0 || written == input.size()) {
          ::close(inFd);
          inFd = -1;
        }
      } else if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = ::read(p.fd, buf, sizeof buf);
        // A hang-up can arrive with output still in the pipe, so a stream ends only when read()
        // returns 0 or fails.
        if (n <= 0) {
          (p.fd == out[0] ? outOpen : errOpen) = false;
        } else {
          (p.fd == out[0] ? stdoutText : stderrText).append(buf, static_cast<size_t>(n));
        }
      }
    }
  }
  if (inFd >= 0) ::close(inFd);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);

  Run run;
  run.stdoutText = stdoutText;
  run.stderrText = stderrText;
  // A death by signal counts as in a shell: SIGKILL after the time limit gives 128 + 9 = 137.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::istringstream lines(stdoutText);
  std::string line;
  while (std::getline(lines, line)) {
    try {
      run.replies.push_back(Json::parse(line));
    } catch (const Json::parse_error&) {
      // A line that is not JSON keeps its place in the list, so the replies after it keep their
      // indexes.
      run.replies.push_back(Json{{"ok", false}, {"unparsed", line}});
    }
  }
  return run;
}

}  // namespace tavi::e2e
