/*
 * Turns each text file directly inside the source's "languages" folder into a language file among
 * the job's loose files; a source without that folder adds none.
 */
#include "engine/base/bytes.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "packer/pack_job.h"
#include "packer/steps.h"
#include "ui/localisation/i18n_helper.h"
#include "ui/localisation/language_file.h"

namespace quorvel {

void packer::CompileLanguages(PackJob& job) {
  const std::string folder = job.SourcePath("languages");
  if (!files::IsFolder(folder)) return;
  for (const std::string& path : files::ListFiles(folder, files::Depth::Top, "*.txt")) {
    const std::string code = files::Stem(path);
    const Bytes file =
        Blaming(path, [&] { return WriteLanguageFile(code, I18NHelper::LoadI18NText(files::Read(path), path)); });
    // Only the file name is lowered: "EN.txt" becomes "data/en.lang", and an "en.txt" beside it
    // would throw as a taken name.
    job.AddGenerated(job.loose, fmt::format("data/{}.lang", text::ToLower(code)), file);
  }
}

}  // namespace quorvel
