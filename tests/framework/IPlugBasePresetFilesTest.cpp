/*
 * Tests the plug-in base's XML preset file routines against a temporary folder. They cover writing
 * a preset file from a plug's parameters, loading it back into live parameters or into a stored
 * preset record, asking whether a file is XML at all, and refusing malformed, missing, oversized
 * or cut-off documents. Each test gets its own folder from mkdtemp in SetUp, removed whole in
 * TearDown. The fixture's helpers fill in the fixed identity strings and extension, and read or
 * write the .tps files directly so documents the plug would never write can be fed to it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/IPlugBase.h"
#include "framework/PresetFileBytes.h"
#include "tests/framework/PresetDocument.h"
#include "tests/framework/TestParams.h"
#include "tests/framework/TestPlug.h"

namespace fs = std::filesystem;

namespace {

struct MixedPlug : TestPlug {
  // kTestParams parameters and nPresets preset slots; with xml false the record's chunk is the
  // non-XML kind that LoadPresetFromXMLTest reads eight bytes per parameter.
  explicit MixedPlug(bool xml = true, int nPresets = 2) : TestPlug(kTestParams, "1-1", 0, kAPIRTAS, nPresets) {
    DefineMixedParams(*this);
    if (xml) UseXML(*this);
  }
};

// Every call here passes the same identity strings and extension, so a file written by one plug
// loads in another; WriteText and ReadText add the same suffix by hand.
const WDL_String kVendor("Kestrelbay"), kProduct("Brimlow"), kVersion("3.2.3"), kExtension(".tps");

class PresetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so pattern ends up naming the created folder;
    // a null return stops the test before it runs.
    std::string pattern = (fs::temp_directory_path() / "brimlow-presets-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mDir = pattern;
    // The folder string ends in a slash because the write joins folder, file name and extension
    // directly, as the first test's path check shows.
    mFolder.Set((mDir.string() + "/").c_str());
  }
  void TearDown() override { fs::remove_all(mDir); }

  // The folder is copied because WritePresetXMLFile rewrites its directory argument to the full
  // file path; name is passed through so an empty one can come back filled in.
  bool Write(IPlugBase& plug, const char* file, WDL_String* name, bool flaggedOnly = false, const char* data = nullptr) {
    WDL_String directory(mFolder.Get());
    return plug.WritePresetXMLFile(kVendor, kProduct, kVersion, directory, WDL_String(file), kExtension, *name,
                                   flaggedOnly, data != nullptr, WDL_String(data ? data : ""));
  }
  // Whether the load returns data text follows from data being given; every caller here passes
  // one.
  bool Load(IPlugBase& plug, const char* file, WDL_String* name, WDL_String* data, bool flaggedOnly = false) {
    return plug.LoadPresetFromXMLWithData(kVendor, kProduct, kVersion, mFolder, WDL_String(file), kExtension, *name,
                                          flaggedOnly, data != nullptr, *data);
  }
  void WriteText(const char* file, const std::string& text) {
    // Raw text written straight to name.tps, without the plug, for documents built by hand.
    std::ofstream(mDir / (std::string(file) + ".tps")) << text;
  }
  std::string ReadText(const char* file) {
    // A missing file gives an empty string rather than failing the test.
    std::ifstream in(mDir / (std::string(file) + ".tps"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Listing file names lets tests prove no temporary file was left beside the preset.
  std::vector<std::string> DirectoryEntries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(mDir)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path mDir;
  WDL_String mFolder;
};

}  // namespace

TEST_F(PresetFiles, EveryParameterAndTheTextsComeBackExactly) {
  MixedPlug source, target;
  SetDistinctValues(source, 1);
  SetDistinctValues(target, 2);
  WDL_String name("Saved & <named>");
  WDL_String directory(mFolder.Get());
  ASSERT_TRUE(source.WritePresetXMLFile(kVendor, kProduct, kVersion, directory, WDL_String("one"), kExtension, name,
                                        false, true, WDL_String("Label text")));
  EXPECT_EQ(std::string(directory.Get()), mDir.string() + "/one.tps");  // the directory holds the full path

  WDL_String loadedName, data("unchanged");
  // Cleared so any change notices sent by the load would show up.
  target.mChanged.clear();
  ASSERT_TRUE(Load(target, "one", &loadedName, &data));
  // Distinct seeds 1 and 2 make every parameter differ before the load, so equality proves each
  // one was read.
  EXPECT_EQ(ParamValues(target), ParamValues(source));
  EXPECT_STREQ(loadedName.Get(), "Saved & <named>");
  EXPECT_STREQ(data.Get(), "Label text");
  EXPECT_TRUE(target.mChanged.empty());  // the caller announces the changes
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"one.tps"});  // no temporary left
}

TEST_F(PresetFiles, EmptyNameBecomesTheCurrentPresetsName) {
  MixedPlug plug;
  ASSERT_TRUE(plug.MakePresetFromNamedParamsAt(1, "Current one", {}));
  ASSERT_TRUE(plug.RestorePreset(1));
  WDL_String name;
  ASSERT_TRUE(Write(plug, "named", &name));
  EXPECT_STREQ(name.Get(), "Current one");
  EXPECT_NE(ReadText("named").find("<Preset name=\"Current one\">"), std::string::npos);
}

TEST_F(PresetFiles, FlaggedOnlyWritesAndLoadsOnlyFlaggedParameters) {
  MixedPlug source, target;
  // The premise of the test: one flagged parameter with an unflagged one just before it.
  ASSERT_TRUE(source.GetParam(kNamelessParam)->IsFlagged());
  ASSERT_FALSE(source.GetParam(kNamelessParam - 1)->IsFlagged());  // left out just before it
  SetDistinctValues(source, 3);
  SetDistinctValues(target, 4);
  const std::vector<double> before = ParamValues(target);
  WDL_String name("F");
  ASSERT_TRUE(Write(source, "flagged", &name, true));
  const std::string text = ReadText("flagged");
  EXPECT_EQ(text.find("name=\"Param 0\""), std::string::npos);  // unflagged
  EXPECT_NE(text.find("name=\"Param 1\""), std::string::npos);

  WDL_String loadedName, data;
  ASSERT_TRUE(Load(target, "flagged", &loadedName, &data, true));
  // Flagged parameters take the source's values; every other one keeps the target's own.
  for (int i = 0; i < kTestParams; ++i) {
    EXPECT_EQ(target.GetParam(i)->Value(), target.GetParam(i)->IsFlagged() ? source.GetParam(i)->Value() : before[i])
        << i;
  }
}

// Each case names a PresetDocument part, through a member pointer, and the text that replaces it.
class PresetFileRejection : public PresetFiles, public ::testing::WithParamInterface<RejectedDocument> {};

TEST_P(PresetFileRejection, ChangesNeitherParametersNorRecordNorOutputs) {
  PresetDocument doc;
  // Only the chosen part changes; the rest of the document stays valid, so the refusal is due to
  // that part alone.
  doc.*GetParam().part = GetParam().replacement;
  WriteText("bad", doc.Text());

  MixedPlug plug;
  SetDistinctValues(plug, 5);
  ASSERT_TRUE(plug.MakePresetFromNamedParamsAt(1, "Record", {}));
  const std::vector<double> before = ParamValues(plug);
  // Snapshot of the stored record so the failed loads below can be shown to leave it byte for
  // byte.
  const ChunkBuffer chunkBefore = plug.GetPreset(1)->mChunk;

  WDL_String name("name before"), data("data before");
  EXPECT_FALSE(Load(plug, "bad", &name, &data));
  EXPECT_EQ(ParamValues(plug), before);
  EXPECT_STREQ(name.Get(), "name before");
  EXPECT_STREQ(data.Get(), "data before");

  IPreset* record = plug.GetPreset(1);
  // The same bad document is refused both from the file and from its bytes.
  EXPECT_FALSE(plug.LoadPresetFromXML(kVendor, kProduct, kVersion, record, mFolder, WDL_String("bad"), kExtension,
                                      false));
  EXPECT_FALSE(plug.LoadPresetFromXMLBytes(kVendor, kProduct, record, doc.Text(), false));
  EXPECT_STREQ(record->mName, "Record");
  EXPECT_TRUE(record->mChunk.IsEqual(chunkBefore));

  // Slot 0 was never filled; a refused load must not mark it initialized or rename it.
  IPreset* empty = plug.GetPreset(0);
  EXPECT_FALSE(plug.LoadPresetFromXML(kVendor, kProduct, kVersion, empty, mFolder, WDL_String("bad"), kExtension,
                                      false));
  EXPECT_FALSE(empty->mInitialized);
  EXPECT_STREQ(empty->mName, "empty 0");
}

INSTANTIATE_TEST_SUITE_P(Documents, PresetFileRejection, ::testing::ValuesIn(kRejectedDocuments),
                         [](const ::testing::TestParamInfo<RejectedDocument>& info) {
                           std::string name;
                           // Test names allow only letters, digits and underscores, so every other
                           // character of the description becomes an underscore.
                           for (const char* c = info.param.what; *c; ++c) name += std::isalnum(*c) ? *c : '_';
                           return name;
                         });

TEST_F(PresetFiles, MissingFileIsRefused) {
  MixedPlug plug;
  WDL_String name, data;
  EXPECT_FALSE(Load(plug, "absent", &name, &data));
  EXPECT_FALSE(plug.TestPresetXMLFile(kVendor, kProduct, kVersion, mFolder, WDL_String("absent"), kExtension));
}

TEST_F(PresetFiles, DeeplyNestedFileIsRefusedWithoutCrashing) {
  std::string deep;
  // 200000 nested opening tags; the loader and the probe must both refuse it and the process must
  // survive.
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  WriteText("deep", deep);
  MixedPlug plug;
  WDL_String name, data;
  EXPECT_FALSE(Load(plug, "deep", &name, &data));
  EXPECT_FALSE(plug.TestPresetXMLFile(kVendor, kProduct, kVersion, mFolder, WDL_String("deep"), kExtension));
}

TEST_F(PresetFiles, TextEndsAtTheFirstNul) {
  // Found by fuzzing: after a UTF-8 lead byte the parser stepped over the
  // NUL that ends the text and read on into the rest of the file, which
  // here completes the document.
  PresetDocument cut;
  // The NUL sits inside the name attribute, so the text up to it is an unfinished document.
  cut.presetTag = std::string("<Preset name=\"Loaded\xE7") + '\0' + "x\">";
  WriteText("cut", cut.Text());
  // A whole document followed by a NUL and anything still loads.
  WriteText("tail", PresetDocument().Text() + '\0' + "<Stray");

  MixedPlug plug;
  const std::vector<double> before = ParamValues(plug);
  WDL_String name, data;
  EXPECT_FALSE(Load(plug, "cut", &name, &data));
  EXPECT_EQ(ParamValues(plug), before);
  // The tail document is whole before its NUL; the default PresetDocument sets parameter 3 to 12.5
  // and the name Loaded.
  EXPECT_TRUE(Load(plug, "tail", &name, &data));
  EXPECT_EQ(plug.GetParam(3)->Value(), 12.5);
  EXPECT_STREQ(name.Get(), "Loaded");
}

TEST_F(PresetFiles, TestPresetXMLFileAsksOnlyForXML) {
  MixedPlug plug;
  WriteText("other", "<?xml version=\"1.0\" ?>\n<Anything />\n");
  WriteText("garbage", "not < xml");
  // Any well-formed XML passes the probe whatever its root; text that is not XML fails.
  EXPECT_TRUE(plug.TestPresetXMLFile(kVendor, kProduct, kVersion, mFolder, WDL_String("other"), kExtension));
  EXPECT_FALSE(plug.TestPresetXMLFile(kVendor, kProduct, kVersion, mFolder, WDL_String("garbage"), kExtension));
}

class LoadPresetFromXMLTest : public PresetFiles, public ::testing::WithParamInterface<bool> {};

TEST_P(LoadPresetFromXMLTest, FillsARecordFromDefaultsAndTheFile) {
  const bool xml = GetParam();
  PresetDocument doc;
  // A 300-character name, which the record keeps cut to 255 characters.
  doc.presetTag = "<Preset name=\"" + std::string(300, 'r') + "\">";
  // Parameter 7 gets 1e6, beyond its range, to show the record stores it unclamped until restore.
  doc.parameter =
      "<Parameter><Param name=\"Param 11\" val=\"12.5\" /><Param name=\"Param 15\" val=\"5\" />"
      "<Param name=\"Param 7\" val=\"1e6\" /></Parameter>";
  WriteText("record", doc.Text());

  MixedPlug plug(xml, 1);
  SetDistinctValues(plug, 6);
  const std::vector<double> live = ParamValues(plug);
  IPreset* record = plug.GetPreset(0);
  // The final true asks for a flagged-only load; filling a record leaves the live parameters as
  // they were.
  ASSERT_TRUE(plug.LoadPresetFromXML(kVendor, kProduct, kVersion, record, mFolder, WDL_String("record"), kExtension,
                                     true));
  EXPECT_EQ(ParamValues(plug), live);
  EXPECT_TRUE(record->mInitialized);
  EXPECT_EQ(std::string(record->mName), std::string(255, 'r'));

  // The file's bytes, as a stream held whole gives them, fill the same
  // record; more than a preset file holds is refused.
  MixedPlug fromBytes(xml, 1);
  IPreset* bytesRecord = fromBytes.GetPreset(0);
  ASSERT_TRUE(fromBytes.LoadPresetFromXMLBytes(kVendor, kProduct, bytesRecord, ReadText("record"), true));
  EXPECT_STREQ(bytesRecord->mName, record->mName);
  EXPECT_TRUE(bytesRecord->mChunk.IsEqual(record->mChunk));
  // Padding by the whole limit makes the text too long whatever the document's own length.
  const std::string padded = ReadText("record") + std::string(kMaxPresetFileBytes, '\n');
  EXPECT_FALSE(fromBytes.LoadPresetFromXMLBytes(kVendor, kProduct, bytesRecord, padded, true));

  // Restoring clamps what the record stored unclamped; parameter 15 is
  // unflagged, so the flagged-only load left it at its default.
  ASSERT_TRUE(plug.RestorePreset(0));
  for (int i = 0; i < kTestParams; ++i) {
    double expected = plug.GetParam(i)->GetDefault();
    if (i == 11) expected = 12.5;
    // 1e6 clamped on restore to 20000.
    if (i == 7) expected = 20000.0;
    EXPECT_EQ(plug.GetParam(i)->Value(), expected) << i;
  }
  if (!xml) {
    double stored = 0.0;
    // Byte offset 8 * 7 = 56 is the eighth double, parameter 7's slot, still holding the raw 1e6.
    record->mChunk.Get(&stored, 8 * 7);
    EXPECT_EQ(stored, 1e6);
  }
}

INSTANTIATE_TEST_SUITE_P(BinaryAndXML, LoadPresetFromXMLTest, ::testing::Bool());

TEST_F(PresetFiles, OverwriteReplacesTheWholeFile) {
  MixedPlug big;
  WDL_String name("Big");
  ASSERT_TRUE(Write(big, "same", &name));
  // A one-parameter plug overwrites the five-band one's file: none of the old text may remain, the
  // file must end with its closing tag and newline (17 characters), and only one file may be left.
  TestPlug small(1, "1-1");
  UseXML(small);
  small.GetParam(0)->InitDouble("Only", 2.0, 0, 10, 0.1);
  name.Set("Small");
  ASSERT_TRUE(Write(small, "same", &name));
  const std::string text = ReadText("same");
  EXPECT_EQ(text.find("Param 1"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 17), "</PresetXMLTree>\n");
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"same.tps"});
}

TEST_F(PresetFiles, FailedWriteLeavesNoTemporaryAndReportsFailure) {
  MixedPlug plug;
  // A directory at the target path makes the write fail; the directory must survive and no
  // temporary file remain.
  fs::create_directory(mDir / "taken.tps");  // a folder where the file should go
  WDL_String name("N");
  EXPECT_FALSE(Write(plug, "taken", &name));
  EXPECT_TRUE(fs::is_directory(mDir / "taken.tps"));
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"taken.tps"});

  // A folder path that does not exist also fails rather than being created.
  WDL_String missing((mDir.string() + "/no/such/folder/").c_str());
  EXPECT_FALSE(plug.WritePresetXMLFile(kVendor, kProduct, kVersion, missing, WDL_String("x"), kExtension, name, false,
                                       false, WDL_String()));
}
