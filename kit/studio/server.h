// Morvane Studio's server: the studio's page, the browser engine and the API over a game
// source, on 127.0.0.1 only, every request carrying the start's token.
#pragma once

#include <memory>
#include <string>

namespace kit::studio {

struct StudioOptions {
  std::string src;        // the game source folder (it exists and holds verbs.toml)
  int port = 0;           // 0: a free port the system picks
  std::string pageDir;    // the studio page's files
  std::string engineDir;  // the browser engine's site (index.html, morvane.js, ...)
  std::string token;      // empty: a new random one
};

// 32 lower-case hex digits from the system's random source.
std::string NewToken();

class Studio {
 public:
  explicit Studio(StudioOptions options);
  ~Studio();
  Studio(const Studio&) = delete;
  Studio& operator=(const Studio&) = delete;

  // Binds 127.0.0.1 and starts the watch of the source (a change made once this has
  // returned is seen); the port, or 0 when it cannot be bound (error says why).
  int Bind(std::string& error);
  // Serves until Stop(); call after Bind.
  void Serve();
  // Ends Serve (from any thread): the server, the watch and the event streams stop. Serve
  // may have been about to listen: call again until it has returned.
  void Stop();

  const std::string& Token() const;
  int Port() const;
  std::string Address() const;  // http://127.0.0.1:PORT/?token=TOKEN

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kit::studio
