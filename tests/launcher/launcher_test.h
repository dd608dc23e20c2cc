#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/device.h"
#include "engine/platform/loopback_server.h"
#include "engine/platform/zip_writer.h"
#include "foundation/path_tools.h"
#include "launcher/versions/check_list.h"
#include "packer/release/patch_version_creater.h"
#include "packer/release/release_signing.h"
#include "support/emulator.h"
#include "support/game/game_test.h"
#include "support/installed_game.h"

namespace quorvel::test {

inline std::string WriteArchive(const std::string& path,
                                const std::vector<std::pair<std::string, std::string>>& entries) {
  ZipWriter zip(path);
  for (const auto& [name, text] : entries) zip.Add(name, text);
  zip.Finish();
  return path;
}

/// A game with a web server, which serves the folder "deploy" and remembers what it was asked.
class ServedTest : public GameTest {
 public:
  using Tamper = std::function<void(const ServedRequest&, ServedReply&)>;

  ~ServedTest() override {
    StopEngine();
    if (expectsErrors) log.TakeErrors();
  }

  /// Runs frames while other threads work; false when `done` stays false for long: half a minute, and under emulation
  /// four times as long, as CTest gives each case.
  [[nodiscard]] bool Await(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(UnderEmulation() ? 120 : 30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  /// Lets `tamper` change the replies to the paths that end in `suffix`.
  void On(std::string suffix, Tamper tamper) {
    const std::scoped_lock lock(_mutex);
    _tampers[suffix] = std::move(tamper);
  }
  std::vector<ServedRequest> Requests(std::string_view suffix) {
    const std::scoped_lock lock(_mutex);
    std::vector<ServedRequest> matching = _requests;
    std::erase_if(matching, [&](const ServedRequest& request) { return !request.path.ends_with(suffix); });
    return matching;
  }

  bool expectsErrors = false;

 private:
  ServedReply Serve(const ServedRequest& request) {
    ServedReply reply = LoopbackServer::Files(folder.Path("deploy"))(request);
    const std::scoped_lock lock(_mutex);
    _requests.push_back(request);
    for (const auto& [suffix, tamper] : _tampers) {
      if (tamper && request.path.ends_with(suffix)) tamper(request, reply);
    }
    return reply;
  }

  std::mutex _mutex;
  std::map<std::string, Tamper> _tampers;
  std::vector<ServedRequest> _requests;

 public:
  LoopbackServer server{std::bind_front(&ServedTest::Serve, this)};
};

/// Version 1 of a game is installed; patches to 2 and 3 are published, and 3 is required. After `UsePublisherKey`,
/// the game holds the publisher's key and everything is published signed.
class ReleasedGameTest : public ServedTest {
 public:
  /// Before `Release`.
  void UsePublisherKey() {
    release_signing::MakeKeyFiles(folder.Path("publisher.key"));
    secretKeys = release_signing::ReadSecretKeys(std::vector{folder.Path("publisher.key")});
  }
  /// Signs each published file that the launcher checks, as the release commands do.
  void SignPublished() {
    for (const int version : {1, 2, 3})
      release_signing::SignVersionFile(Creater(version), version, secretKeys, DeviceFacts().packageName);
    for (const int version : {2, 3}) {
      release_signing::Sign(folder.Path("deploy"),
                            files::Join(Creater(version).GetRootPath(), PatchVersion::GenCheckListFilePath(version)),
                            secretKeys);
    }
    release_signing::Sign(folder.Path("deploy"), folder.Path("deploy/dirserver.json"), secretKeys);
  }

  /// `script` runs after the global `version` is set; every version changes `fileCount` loose files.
  void Release(std::string_view script = "Main = {}", int fileCount = 1) {
    folder.Write("source/product/launcher_setting.json", R"({"infos": [
        {"type": "manifest_server", "kvs": [{"k": "main", "v": ")" +
                                                             server.Url("/dirserver.json") + R"("}]},
        {"type": "product_info", "kvs": [{"k": "product_branch", "v": "main"}, {"k": "channel", "v": "notset"},
                                         {"k": "product_purpose", "v": "inner"}]}, )" +
                                                             Texts() + "]}");
    for (const int version : {3, 2, 1}) {
      folder.Write("source/product/cur_version", std::to_string(version));
      folder.Write("source/scripts/Init.lua", fmt::format("version = {} {}", version, script));
      for (int i = 0; i < fileCount; ++i) folder.Write(fmt::format("source/files/{}.txt", i), std::to_string(version));
      InstallGame(folder, {.publicKey = secretKeys.empty() ? "" : folder.Path("publisher.key.pub")});
      files::CreateFolder(Tree(version));
      std::filesystem::copy(folder.Path("content/buildin/gamedata"), Tree(version),
                            std::filesystem::copy_options::recursive);
    }
    files::Copy(Folders::Package(), Creater(1).GetAppFullPath());
    Creater(1).CreateAppVersionFile("");
    for (const int to : {2, 3}) {
      ASSERT_TRUE(Creater(to).InitPatchVersionDir(to - 1) && Creater(to).AddPatchFromVersion(to - 1));
      Creater(to).CreateFullFilesCheckList();
    }
    folder.Write("deploy/for_check_network_availability", "ok");
    Announce("1.0.1.3", "1.0.1.3", server.Url());
    SignPublished();
  }

  void Announce(std::string_view latest, std::string_view minimum, std::string_view mainRoot,
                std::string_view moreRoots = "") {
    folder.Write("deploy/dirserver.json", fmt::format(R"({{"body": {{"cdns": {{"cdn_root": "{}", "cdns": [{}]}},
        "release": [{{"id": "stable", "version": {{"max_version": "{}", "min_version": "{}"}}}}]}}}})",
                                                      mainRoot, moreRoots, latest, minimum));
    release_signing::Sign(folder.Path("deploy"), folder.Path("deploy/dirserver.json"), secretKeys);
  }
  PatchVersionCreater Creater(int version) const {
    PatchVersionCreater creater({folder.Path("deploy")}, version);
    creater.SetResourceRoot(folder.Path("trees"));
    return creater;
  }
  std::string Tree(int version) const { return folder.Path(fmt::format("trees/{}", version)); }
  bool Holds(const std::string& gameData, int version) const {
    return CheckList::OfTree(gameData).digests == CheckList::OfTree(Tree(version)).digests;
  }

  /// None until `UsePublisherKey`.
  std::vector<std::string> secretKeys;
  /// The text keys whose wording the settings leave out, as settings written before them do.
  std::vector<std::string> textsLeftOut;

 private:
  /// The sample's, one to a line.
  std::string Texts() const {
    const std::string sample = files::ReadText(QUORVEL_SAMPLE_FOLDER "/product/launcher_setting.json");
    const size_t start = sample.find(R"({"type": "launcher_i18n")");
    std::string texts;
    for (const std::string& line : text::Split(sample.substr(start, sample.rfind(']') - start), '\n')) {
      const bool leftOut = std::ranges::any_of(
          textsLeftOut, [&](const std::string& key) { return text::Contains(line, fmt::format("\"{}\"", key)); });
      if (!leftOut) texts += line + '\n';
    }
    return texts;
  }
};

}  // namespace quorvel::test
