#include "core/register.h"

#include "core/defines.h"
#include "core/diagnostics/father.h"
#include "core/diagnostics/probe_components.h"
#include "core/diagnostics/profiling.h"
#include "core/engine_util.h"
#include "core/file_util.h"
#include "core/instance_creator.h"
#include "core/logging/client_log_uploader.h"
#include "core/scripting/lua_call_helpers.h"
#include "core/scripting/script_manager.h"
#include "engine/assets/template.h"
#include "engine/platform/folders.h"
#include "engine/platform/java_bridge.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/script/script_reference.h"

namespace quorvel {
namespace {

void DescribeBuild(reflect::Registry& types) {
  types.StaticClass("Defines")
      .StaticField("using_binary_i18n", &Defines::using_binary_i18n)
      .StaticMethod("ExportToLua", &Defines::ExportToLua);
  types.StaticClass("PackagingEnvironment")
      .StaticField("CurrentBranchName", &PackagingEnvironment::CurrentBranchName)
      .StaticField("CurrentLanguageArea", &PackagingEnvironment::CurrentLanguageArea);
}

void DescribeInstanceCreator(reflect::Registry& types) {
  const auto noCatalogue = Defaults(InstanceCreator::kNoCatalogue);
  types.StaticClass("InstanceCreator")
      .StaticProperty("OnBeforeCreate", &InstanceCreator::OnBeforeCreate)
      .StaticProperty("OnAfterCreate", &InstanceCreator::OnAfterCreate)
      .StaticProperty("OnBeforeDestroy", &InstanceCreator::OnBeforeDestroy)
      .StaticMethod("New", &InstanceCreator::New, noCatalogue)
      .StaticMethod(
          "Instantiate",
          [](const Template& original, std::string_view catalogue) {
            return InstanceCreator::Instantiate(original, catalogue);
          },
          noCatalogue)
      .StaticMethod("Instantiate", &InstanceCreator::Instantiate<EngineObject>, noCatalogue)
      .StaticMethod("Destroy", &InstanceCreator::Destroy);
}

void DescribeFiles(reflect::Registry& types) {
  types.Class<FileStream>("FileStream")
      .Property("Length", [](FileStream& stream) { return stream.Size(); })
      .Method("ReadAll", [](FileStream& stream) { return std::string(AsText(stream.ReadAll())); })
      .Method("Write", [](FileStream& stream, std::string_view bytes) { stream.Write(AsBytes(bytes)); });
  // A script reaches only the game's own folders; each refusal is logged and gives the operation's failure value.
  using Text = std::string_view;
  types.StaticClass("FileUtil")
      .StaticMethod("SafeOpenWrite",
                    [](Text path) {
                      const std::optional<std::string> owned = Folders::OwnedPath(path, PathUse::Write);
                      return owned ? FileUtil::SafeOpenWrite(*owned) : nullptr;
                    })
      .StaticMethod("SafeOpenRead",
                    [](Text path) {
                      const std::optional<std::string> owned = Folders::OwnedPath(path, PathUse::Read);
                      return owned ? FileUtil::SafeOpenRead(*owned) : nullptr;
                    })
      .StaticMethod("SafeClose", &FileUtil::SafeClose)
      .StaticMethod("SafeDelete",
                    [](Text path) {
                      const std::optional<std::string> owned = Folders::OwnedPath(path, PathUse::Write);
                      return owned && FileUtil::SafeDelete(*owned);
                    })
      .StaticMethod("SafeCopy",
                    [](Text source, Text destination) {
                      const std::optional<std::string> from = Folders::OwnedPath(source, PathUse::Read);
                      const std::optional<std::string> to =
                          from ? Folders::OwnedPath(destination, PathUse::Write) : std::nullopt;
                      return to && FileUtil::SafeCopy(*from, *to);
                    })
      .StaticMethod(
          "SafeCopy",
          [](const Ref<FileStream>& source, ScriptTable destination, ScriptTable buffer) {
            // Arrays reach scripts as tables, so the caller's table is filled in place.
            std::optional<Bytes> into, through;
            if (destination) into.emplace(std::max(destination.Length(), 0));
            if (buffer) through.emplace(std::max(buffer.Length(), 0));
            const int count = FileUtil::SafeCopy(source, into ? &*into : nullptr, through ? &*through : nullptr);
            for (int i = 0; i < count; ++i) destination.Set(i + 1, int{(*into)[i]});
            return count;
          },
          Defaults(ScriptTable()))
      .StaticMethod("SafeMove",
                    [](Text source, Text destination) {
                      const std::optional<std::string> from = Folders::OwnedPath(source, PathUse::Write);
                      const std::optional<std::string> to =
                          from ? Folders::OwnedPath(destination, PathUse::Write) : std::nullopt;
                      return to && FileUtil::SafeMove(*from, *to);
                    })
      .StaticMethod("CreateDirectory", [](Text path) {
        // A relative path is refused by the operation itself, with its own line.
        const std::optional<std::string> owned =
            path.starts_with('/') ? Folders::OwnedPath(path, PathUse::Write) : std::string(path);
        return owned ? FileUtil::CreateDirectory(*owned) : std::nullopt;
      });
}

void DescribeLogUpload(reflect::Registry& types) {
  using Context = LogUploader::Context;
  using Client = ClientLogUploader;
  types.Enum<IssueType::None, IssueType::Crash, IssueType::Manual, IssueType::Exception>("IssueType");
  types.Struct<Context>("LogUploadContext")
      .Field("logSize", &Context::logSize)
      .Field("last", &Context::last)
      .Field("issue", &Context::issue)
      .Field("userid", &Context::userid)
      .Field("rolename", &Context::rolename)
      .Field("bugDescribe", &Context::bugDescribe);
  types.Class<Client>("ClientLogUploader")
      .StaticProperty("Instance", &Client::Instance)
      .Field("IsWaitingAgree", &Client::IsWaitingAgree)
      .Property("SavePath", &Client::SavePath)
      .Property("IsLoading", &Client::IsLoading)
      .Method("GetUploadUrlRoot", &Client::GetUploadUrlRoot)
      .Method("IsInland", &Client::IsInland)
      .Method("GetCatalogPrefix", &Client::GetCatalogPrefix)
      .Method("GetProductionVersion", &Client::GetProductionVersion)
      .Method("UploadLastLogCrash", &Client::UploadLastLogCrash)
      .Method("UploadLastLogManually", &Client::UploadLastLogManually)
      .Method("UploadLogManually", &Client::UploadLogManually)
      .Method("AddOnShowUploadMsgBox", &Client::AddOnShowUploadMsgBox)
      .Method("RemoveOnShowUploadMsgBox", &Client::RemoveOnShowUploadMsgBox)
      .Method("AddOnShowUploadDoneMsgBox", &Client::AddOnShowUploadDoneMsgBox)
      .Method("RemoveOnShowUploadDoneMsgBox", &Client::RemoveOnShowUploadDoneMsgBox);
}

void DescribeNativeLists(reflect::Registry& types) {
  types.Class<NativeStringList>("NativeStringList").Constructor<>().Field("items", &NativeStringList::items);
  types.StaticClass("Framework.LuaCallUtil.NativeListHelper").StaticMethod("AddString", &ExtendedNativeContainer::Add);
}

template <LogKind kKind>
void LogFromScript(std::string_view message) {
  const bool needsStack = kKind != LogKind::Info;
  ScriptManager::Log(message, needsStack ? '\n' + ScriptManager::Instance().GetLuaStackTrace().value_or("") : "",
                     kKind);
}

void DescribeScriptHost(reflect::Registry& types) {
  types.StaticClass("Console")
      .StaticMethod("Info", &LogFromScript<LogKind::Info>)
      .StaticMethod("Warning", &LogFromScript<LogKind::Warning>)
      .StaticMethod("Error", &LogFromScript<LogKind::Error>);
}

void DescribeDiagnostics(reflect::Registry& types) {
  types.StaticClass("Framework.Profiling.LuaProfileScope")
      .StaticMethod("AddName", &LuaProfileScope::AddName)
      .StaticMethod("Begin", &LuaProfileScope::Begin)
      .StaticMethod("End", &LuaProfileScope::End);
  types.Class<InstanceMonitorScript, Component>("InstanceMonitorScript");
  types.Class<MBTickableRunnerTest, Component>("MBTickableRunnerTest");
}

/// The desktop's answer to the Java logger: its lines go to the engine's log.
void DefineJavaLogger() {
  constexpr std::pair<const char*, LogKind> kLevels[] = {{"Logv", LogKind::Info},  {"Logi", LogKind::Info},
                                                         {"Logd", LogKind::Info},  {"Logw", LogKind::Warning},
                                                         {"Loge", LogKind::Error}, {"Logwtf", LogKind::Assert}};
  JavaPeer& logger = JavaBridge::Define(Father::AndroidLogger::kClassName);
  for (const auto& [method, kind] : kLevels) {
    logger.DefineMethod(method, [kind = kind](const JavaArguments& arguments) {
      Log::Write(kind, JavaCast<std::string>(At(arguments, 0)));
      return JavaValue();
    });
  }
  logger.DefineLogged("SetTag")
      .DefineLogged("RegisteUncaughtExceptionHandler")
      .DefineLogged("UnregisteUncaughtExceptionHandler");
}

}  // namespace

void RegisterCore(reflect::Registry& types) {
  DescribeBuild(types);
  DescribeInstanceCreator(types);
  DescribeFiles(types);
  DescribeLogUpload(types);
  DescribeScriptHost(types);
  DescribeObjectHelpers(types);
  DescribeAnimationHelpers(types);
  DescribeNativeLists(types);
  DescribeDiagnostics(types);
  DefineJavaLogger();
}

}  // namespace quorvel
