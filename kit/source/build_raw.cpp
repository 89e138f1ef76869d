// The build of raw.toml: what unpack kept that the readable source cannot say.
#include "kit/source/builder.h"

namespace kit::building {

// Patches files that earlier steps have already put into out.files, so it has to run after them.
// For each file named, omit is looked at first, then raw, and both end the entry; only without
// them are padding, the final line end and trailing bytes applied to what the source built.
// Padding() fills the unused tail of picture records.
void Builder::Raw() {
  const std::string file = Shown("raw.toml");
  toml::table t = Toml("raw.toml", false);
  Fields top(t, file, {"files"});
  const toml::table* files = top.Table("files");
  if (!files) return;
  for (const auto& [key, node] : *files) {
    Try([&] {
      const std::string name(key.str());
      if (!IsGameFileName(name))
        Fail({file, int(key.source().begin.line), int(key.source().begin.column)},
             "[files] names only the game's data files (such as \"map.gdt\" or \"hood_000.lim\"), not " + Quoted(name));
      if (!node.is_table()) Fail(At(file, node), "[files.\"" + name + "\"] is a table");
      Fields f(*node.as_table(), file, {"raw", "omit", "final_line_end", "trailing", "padding"});
      if (f.Boolean("omit").value_or(false)) {
        // A players' text the disk lacked, which the author has written since: it is built.
        const std::string lower = Lower(name);
        const char* text = lower == Lower(kIntroFile)    ? "intro.txt"
                           : lower == Lower(kFaqFile)    ? "faq.txt"
                           : lower == Lower(kReadmeFile) ? "readme.txt"
                                                         : nullptr;
        // Any other file is removed, and so is a players' text the source folder does not have.
        if (!text || !ReadFile(FixedPath(text))) out.files.Remove(name);
        return;
      }
      // The raw file becomes the whole content, so the source need not build a file of that name.
      if (auto path = f.String("raw")) {
        auto bytes = ReadFile(PathOf(*path, f.WhereOf("raw")));
        if (!bytes) Fail(f.WhereOf("raw"), "the raw file " + Quoted(*path) + " does not exist");
        out.files.Put(name, *bytes);
        return;
      }
      // The pointer allows editing the stored bytes in place. The order below matters: padding is
      // found by record offsets, and the line end must be cut while it is still the last thing in
      // the file, before trailing bytes follow it.
      std::string* bytes = const_cast<std::string*>(out.files.Find(name));
      if (!bytes) Fail(At(file, node), "the source builds no file " + Quoted(name));
      if (auto padding = f.Table("padding")) Padding(name, *padding, *bytes, file);
      // Only an explicit false does anything; true and a missing key both leave the line end
      // alone.
      if (auto end = f.Boolean("final_line_end"); end && !*end) {
        // The size test also keeps size() - 2 from wrapping around on a very short file.
        if (bytes->size() < 2 || bytes->compare(bytes->size() - 2, 2, "\r\n") != 0)
          Fail(f.WhereOf("final_line_end"), "the file has no line end to leave out");
        bytes->resize(bytes->size() - 2);
      }
      if (auto trailing = f.String("trailing")) {
        std::string extra;
        if (!HexBytes(*trailing, extra)) Fail(f.WhereOf("trailing"), "'trailing' holds bytes in hex");
        *bytes += extra;
      }
    });
  }
}

void Builder::Padding(const std::string& name, const toml::table& padding, std::string& bytes, const std::string& file) {
  const PictureFile* pf = FindPictureFile(name);
  if (!pf) Fail(At(file, padding), Quoted(name) + " holds no pictures");
  for (const auto& [key, node] : padding) {
    // Zero is the fallback for a key that is no number, so the one test below refuses both.
    const int record = WholeDecimal(key.str(), pf->count).value_or(0);
    if (record < 1) Fail(At(file, node), "a padding names a record 1.." + std::to_string(pf->count));
    std::string pad;
    if (!HexBytes(StringOf(node, file, "a padding"), pad)) Fail(At(file, node), "a padding holds bytes in hex");
    const size_t start = size_t(record - 1) * pf->recordSize;
    // The dimensions are read from the record as it was just built, so the room left over follows
    // the current picture.
    const auto size = graph::PackedImageSize(reinterpret_cast<const uint8_t*>(&bytes[start]));
    const size_t used = PictureBytesUsed(size.width, size.height);
    // The length has to match exactly, so the replacement never shifts later records. If records
    // had 100 bytes and the third picture used 90, the pad would be 10 bytes written at 200 + 90 =
    // 290.
    if (pad.size() != pf->recordSize - used)
      Fail(At(file, node), "the picture of record " + std::to_string(record) + " leaves " +
                               std::to_string(pf->recordSize - used) + " bytes of padding, not " + std::to_string(pad.size()));
    bytes.replace(start + used, pad.size(), pad);
  }
}

}  // namespace kit::building
