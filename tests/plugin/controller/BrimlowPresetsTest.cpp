/*
 * Tests the plugin's preset handling: the factory preset list and the layout of its state chunks,
 * the default record that "Reset to Default" copies, the bands and modes that factory presets set,
 * reading preset XML files into records, and saving and reloading the user default file. Each
 * fixture test builds instances with MakePlug inside a temporary data home, so a default.tps
 * written under HostFolder is what a new instance reads at start. Helpers snapshot every parameter
 * value, find parameters by host name, map display texts to values and build preset documents.
 * Many tests save through one instance, destroy it, then compare a second instance's values and
 * mirrors with the saved ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/display/IScope.h"
#include "graphics/IGraphics.h"
#include "plugin/controller/Brimlow.h"
#include "plugin/controller/FactoryPresets.h"
#include "plugin/engine/ParamIndex.h"
#include "tests/plugin/controller/PlugTestSupport.h"
#include "tests/plugin/controller/TempDataHome.h"

namespace {

// The tags the chunk checks compare against: kMagic at offset 0, kParamsTag at offset 8 and
// kCaptureTag eight bytes before the end of the chunk.
constexpr uint32_t kMagic = 0xF0E1D2C3u;
constexpr uint32_t kParamsTag = 0xF0E1D2C4u;
constexpr uint32_t kCaptureTag = 0xF0E1D2C5u;

// Reads four bytes from pos as a little-endian word: byte pos+i goes to bits 8i and up, so bytes
// 01 02 03 04 give 0x04030201. It does no bounds check, so callers assert the chunk size before
// reading.
uint32_t U32At(const ChunkBuffer& c, int pos) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(c.GetData()[pos + i]) << (8 * i);
  return v;
}

// Every parameter value in index order; tests compare such vectors whole, so a single differing
// parameter fails the comparison.
std::vector<double> Values(const Brimlow& plug) {
  std::vector<double> v;
  for (int i = 0; i < plug.NParams(); ++i) v.push_back(plug.GetParam(i)->Value());
  return v;
}

// Linear search by host name that returns the first match. With no match it records a non-fatal
// failure naming the parameter and returns null.
IParam* Named(const Brimlow& plug, const std::string& name) {
  for (int i = 0; i < plug.NParams(); ++i) {
    if (name == plug.GetParam(i)->GetNameForHost()) return plug.GetParam(i);
  }
  ADD_FAILURE() << "no parameter " << name;
  return nullptr;
}

// The value of an enumerated parameter's display text, looked up through
// the parameter itself.
double TextValue(const Brimlow& plug, const std::string& name, const char* text) {
  // Stays -1 when the parameter or the text is missing, so after the recorded failure the
  // comparison that uses the result fails as well.
  int value = -1;
  const IParam* param = Named(plug, name);
  if (!param || !param->MapDisplayText(text, &value)) ADD_FAILURE() << name << " has no text " << text;
  return value;
}

// Binary mode writes the text byte for byte with no newline translation; a failed open writes
// nothing and reports nothing.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// True when the path can be opened for reading.
bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

// A preset document as the file format lays it out, with the given
// vendor and product and the given "Param" lines.
std::string PresetFile(const std::string& params, const std::string& vendor = "Kestrelbay",
                       const std::string& product = "Brimlow", const std::string& data = "") {
  // Vendor and product are parameters so that tests can build files the plugin must refuse; the
  // rest of the header is fixed.
  std::ostringstream s;
  s << "<?xml version=\"1.0\" ?>\n<PresetXMLTree version=\"1\">\n"
    << "    <PluginVendor>" << vendor << "</PluginVendor>\n"
    << "    <PluginName>" << product << "</PluginName>\n"
    << "    <PluginVersion>3.2.3</PluginVersion>\n";
  // The Data element is written only when data is non-empty; tests use it as the label the user
  // default brings.
  if (!data.empty()) s << "    <Data>" << data << "</Data>\n";
  // A successful load gives the record the name "From File" taken from this element.
  s << "    <Preset name=\"From File\">\n        <Parameter>\n" << params
    << "        </Parameter>\n    </Preset>\n</PresetXMLTree>\n";
  return s.str();
}

class BrimlowPresets : public TempDataHomeTest {
 protected:
  // The folder where an instance reads and writes default.tps when it is given no folder; it ends
  // in a slash so file names append directly.
  std::string HostFolder() const { return mDataHome + "/Brimlow/RTAS/"; }
};

// Expected names in list order. The indices match RestorePreset arguments used below: 0 is Init, 3
// is "Master:Telephone", 12 is the IDM Blocker.
const char* const kPresetNames[] = {"Init",
                                    "Master:Side:Cut Low,Lift High",
                                    "Master:Brickwall 20k",
                                    "Master:Telephone",
                                    "Master:AM Radio",
                                    "Master:Karaoke",
                                    "Master:Vinyl",
                                    "Track:Hum 50Hz",
                                    "Track:Hum 60Hz",
                                    "Track:Kick",
                                    "Track:A-Weighting",
                                    "Track:Stereo Panning",
                                    "Track:IDM Blocker SR@96kHz",
                                    "Track:Vocal",
                                    "Track:Drums",
                                    "Track:Stereo Enhancer"};

TEST_F(BrimlowPresets, ListHoldsInitAndTheFifteenFactoryPresetsInStateForm) {
  std::unique_ptr<Brimlow> plug(MakePlug());
  EXPECT_STREQ(plug->PresetLabel(), "Init");
  EXPECT_EQ(plug->NFactoryPresets(), 15);
  ASSERT_EQ(plug->NPresets(), 16);
  for (int i = 0; i < 16; ++i) {
    const IPreset* preset = plug->GetPreset(i);
    EXPECT_STREQ(preset->mName, kPresetNames[i]);
    EXPECT_TRUE(preset->mInitialized) << i;
    // The state chunk without its third section; the capture is empty.
    const ChunkBuffer& c = preset->mChunk;
    // A 16-byte header of four words plus the 8-byte capture trailer make 24, so the word at
    // offset 12, the parameter section's length, must be the size minus 24; a 1000-byte chunk
    // would carry 976 there.
    ASSERT_GT(c.Size(), 24) << i;
    EXPECT_EQ(U32At(c, 0), kMagic);
    EXPECT_EQ(U32At(c, 4), 4u);
    EXPECT_EQ(U32At(c, 8), kParamsTag);
    EXPECT_EQ(U32At(c, 12), static_cast<uint32_t>(c.Size() - 24)) << i;
    EXPECT_EQ(U32At(c, c.Size() - 8), kCaptureTag);
    EXPECT_EQ(U32At(c, c.Size() - 4), 0u);
  }
}

TEST_F(BrimlowPresets, InitHoldsTheDefaults) {
  std::unique_ptr<Brimlow> plug(MakePlug());
  // Restores another preset and then pushes every parameter to its maximum, so Init has to set
  // every parameter back rather than leave values already at default.
  ASSERT_TRUE(plug->RestorePreset(5));
  for (int i = 0; i < plug->NParams(); ++i) plug->GetParam(i)->Set(plug->GetParam(i)->GetMax());
  ASSERT_TRUE(plug->RestorePreset(0));
  EXPECT_EQ(plug->GetCurrentPresetIdx(), 0);
  for (int i = 0; i < plug->NParams(); ++i) {
    EXPECT_EQ(plug->GetParam(i)->Value(), plug->GetParam(i)->GetDefault()) << i;
  }
}

// The values a record's chunk gives a fresh instance, every parameter.
std::vector<double> ValuesOfRecord(const IPreset& record) {
  std::unique_ptr<Brimlow> reader(MakePlug());
  for (int i = 0; i < reader->NParams(); ++i) reader->GetParam(i)->Set(reader->GetParam(i)->GetMin());
  EXPECT_EQ(reader->UnserializeStateAll(&record.mChunk, 0), record.mChunk.Size());
  return Values(*reader);
}

// Defaults in the same index order as Values, so the two vectors compare element by element.
std::vector<double> DefaultValues(const Brimlow& plug) {
  std::vector<double> v;
  for (int i = 0; i < plug.NParams(); ++i) v.push_back(plug.GetParam(i)->GetDefault());
  return v;
}

// The temporary data home holds no default.tps here, so the record takes the "Factory Default"
// name and every default.
TEST_F(BrimlowPresets, WithoutAUserDefaultTheDefaultRecordHoldsEveryFactoryDefault) {
  std::unique_ptr<Brimlow> plug(MakePlug());
  const IPreset& record = plug->DefaultPreset();
  EXPECT_TRUE(record.mInitialized);
  EXPECT_STREQ(record.mName, "Factory Default");
  EXPECT_EQ(ValuesOfRecord(record), DefaultValues(*plug));
}

// "Reset to Default" copies this record: the user default the instance
// read at start, Solo and the display settings included, named as the
// first preset is (the file's Data text, "Init" without one).
TEST_F(BrimlowPresets, AUserDefaultReadAtStartIsTheDefaultRecord) {
  // WriteFile does not create folders, so the host folder is made first.
  std::filesystem::create_directories(HostFolder());
  // Two runs: with Data text the record and preset 0 take that text as their name; with none, both
  // are named "Init".
  for (const auto& [data, name] : {std::pair<std::string, std::string>{"Master:Vinyl", "Master:Vinyl"},
                                   std::pair<std::string, std::string>{"", "Init"}}) {
    WriteFile(HostFolder() + "default.tps",
              PresetFile("            <Param name=\"Gain 3\" val=\"9.000000\" />\n"
                         "            <Param name=\"Solo 3\" val=\"1.000000\" />\n"
                         "            <Param name=\"FScale\" val=\"20.000000\" />\n",
                         "Kestrelbay", "Brimlow", data));
    std::unique_ptr<Brimlow> plug(MakePlug());
    // Checks that the file was read at start before the record itself is checked.
    ASSERT_EQ(Named(*plug, "Gain 3")->Value(), 9.0);
    const IPreset& record = plug->DefaultPreset();
    EXPECT_TRUE(record.mInitialized);
    EXPECT_STREQ(record.mName, name.c_str());
    EXPECT_STREQ(plug->GetPresetName(0), name.c_str());
    // Expected values are the defaults, with the three values from the file written over their
    // parameters, which are found by host name.
    std::vector<double> expected = DefaultValues(*plug);
    for (const auto& [param, value] : {std::pair<const char*, double>{"Gain 3", 9.0}, {"Solo 3", 1.0},
                                       {"FScale", 20.0}}) {
      for (int i = 0; i < plug->NParams(); ++i) {
        if (std::string(plug->GetParam(i)->GetNameForHost()) == param) expected[static_cast<size_t>(i)] = value;
      }
    }
    EXPECT_EQ(ValuesOfRecord(record), expected) << data;
  }
}

// Saving the user default makes it the record at once, in this instance;
// saving a default elsewhere (not where instances read it) does not.
TEST_F(BrimlowPresets, SavingTheUserDefaultMakesItTheDefaultRecord) {
  std::unique_ptr<Brimlow> plug(MakePlug());
  // After a save with an empty folder, the record takes the current preset's label and the values
  // in force.
  ASSERT_TRUE(plug->RestorePreset(3));  // "Master:Telephone"
  Named(*plug, "Gain 3")->Set(-4.5);
  Named(*plug, "Solo 2")->Set(1.0);
  const std::vector<double> saved = Values(*plug);
  ASSERT_TRUE(plug->SaveUserDefaultPreset(WDL_String("")));
  EXPECT_STREQ(plug->DefaultPreset().mName, "Master:Telephone");
  EXPECT_EQ(ValuesOfRecord(plug->DefaultPreset()), saved);

  // A save into another folder writes the file there, but the record keeps the first save because
  // instances read only from the host folder.
  const std::string elsewhere = mDataHome + "/elsewhere/";
  std::filesystem::create_directories(elsewhere);
  Named(*plug, "Gain 3")->Set(6.0);
  ASSERT_TRUE(plug->SaveUserDefaultPreset(WDL_String(elsewhere.c_str())));
  EXPECT_TRUE(FileExists(elsewhere + "default.tps"));
  EXPECT_EQ(ValuesOfRecord(plug->DefaultPreset()), saved);

  // A save that fails leaves the record as it was.
  std::filesystem::remove_all(HostFolder());
  // A plain file at the folder's path makes the write fail; the call returns false and the record
  // still equals the first save.
  WriteFile(mDataHome + "/Brimlow/RTAS", "a file where the folder was");
  Named(*plug, "Gain 3")->Set(2.0);
  EXPECT_FALSE(plug->SaveUserDefaultPreset(WDL_String("")));
  EXPECT_EQ(ValuesOfRecord(plug->DefaultPreset()), saved);
}

// ---- Factory preset contents -------------------------------------------------

// One band of one preset, in the display texts and units a user reads.
struct BandCase {
  // Index passed to RestorePreset.
  int preset;
  int band;  // 1 to 12, as the parameter names count
  // The enumerated fields are display texts, turned into values through TextValue; gain, frequency
  // and Q are compared within 1e-9.
  const char* type;
  const char* chMode;
  const char* slope;
  double gainDb;
  double freqHz;
  double q;
  const char* active;
};

// Names a failing case by preset and band instead of gtest's byte dump of the struct.
void PrintTo(const BandCase& c, std::ostream* os) { *os << "preset " << c.preset << " band " << c.band; }

class FactoryPresetBands : public BrimlowPresets, public ::testing::WithParamInterface<BandCase> {};

// Each enumerated field must equal the value of its expected display text, and each number must
// match within 1e-9.
TEST_P(FactoryPresetBands, RestoreSetsTheBand) {
  const BandCase& c = GetParam();
  std::unique_ptr<Brimlow> plug(MakePlug());
  ASSERT_TRUE(plug->RestorePreset(c.preset));
  const std::string n = std::to_string(c.band);
  EXPECT_EQ(Named(*plug, "Type " + n)->Value(), TextValue(*plug, "Type " + n, c.type));
  EXPECT_EQ(Named(*plug, "ChMode " + n)->Value(), TextValue(*plug, "ChMode " + n, c.chMode));
  EXPECT_EQ(Named(*plug, "Slope " + n)->Value(), TextValue(*plug, "Slope " + n, c.slope));
  EXPECT_NEAR(Named(*plug, "Gain " + n)->Value(), c.gainDb, 1e-9);
  EXPECT_NEAR(Named(*plug, "Freq " + n)->Value(), c.freqHz, 1e-9);
  EXPECT_NEAR(Named(*plug, "Q " + n)->Value(), c.q, 1e-9);
  EXPECT_EQ(Named(*plug, "Active " + n)->Value(), TextValue(*plug, "Active " + n, c.active));
}

// Slope texts such as " 6 dB" keep their leading space, since TextValue must match the display
// text exactly.
INSTANTIATE_TEST_SUITE_P(
    SpotChecks, FactoryPresetBands,
    ::testing::Values(
        // "Master:Telephone", every band.
        BandCase{3, 1, "A - Peak", "All", " 6 dB", -18.0, 300.0, 10.0, "on"},
        BandCase{3, 2, "A - Low Cut", "All", "24 dB", 0.0, 400.0, 0.7, "on"},
        BandCase{3, 3, "A - Peak", "All", " 6 dB", 3.6, 400.0, 2.0, "on"},
        BandCase{3, 4, "A - Peak", "All", " 6 dB", 8.6, 300.0, 2.5, "on"},
        BandCase{3, 5, "A - Peak", "All", " 6 dB", -18.0, 4400.0, 10.0, "on"},
        BandCase{3, 6, "A - High Cut", "All", "24 dB", 0.0, 3400.0, 0.7, "on"},
        BandCase{3, 7, "A - Peak", "All", " 6 dB", 3.6, 3400.0, 2.0, "on"},
        BandCase{3, 8, "A - Peak", "All", " 6 dB", 8.6, 4400.0, 2.5, "on"},
        BandCase{3, 9, "A - Peak", "All", " 6 dB", 0.0, 22000.0, 1.0, "off"},
        BandCase{3, 10, "A - Peak", "All", " 6 dB", 0.0, 22000.0, 0.7, "off"},
        BandCase{3, 11, "A - Peak", "All", " 6 dB", 0.0, 22000.0, 0.7, "off"},
        BandCase{3, 12, "A - Peak", "All", " 6 dB", 0.0, 22000.0, 0.7, "off"},
        // "Track:IDM Blocker SR@96kHz".
        BandCase{12, 5, "D - High Cut", "All", "96 dB", 0.0, 21000.0, 0.7, "on"},
        BandCase{12, 4, "A - Peak", "All", " 6 dB", 0.0, 10.0, 0.7, "off"},
        BandCase{12, 6, "A - Peak", "All", " 6 dB", 0.0, 48000.0, 0.7, "off"},
        // One or two bands of the others.
        BandCase{1, 1, "A - Low Cut", "Side", "12 dB", 0.0, 100.0, 0.7, "on"},
        BandCase{1, 7, "A - High Shelf", "Side", " 6 dB", 3.0, 1000.0, 1.0, "on"},
        BandCase{2, 12, "A - High Cut", "All", "96 dB", 0.0, 20000.0, 0.7, "on"},
        BandCase{2, 11, "A - Peak", "All", " 6 dB", 0.0, 20000.0, 0.7, "off"},
        BandCase{4, 8, "A - Peak", "All", " 6 dB", 10.0, 4850.0, 2.5, "on"},
        BandCase{5, 10, "A - Peak", "All", " 6 dB", 11.9, 11609.7, 0.25, "on"},
        BandCase{5, 7, "A - Low Shelf", "All", " 6 dB", -12.0, 2500.0, 3.0, "on"},
        BandCase{6, 2, "D - High Shelf", "All", " 6 dB", -15.0, 22000.0, 1.0, "off"},
        BandCase{6, 3, "A - High Shelf", "All", " 6 dB", -15.4, 15000.0, 0.55, "on"},
        BandCase{7, 5, "A - Notch", "All", "48 dB", 0.0, 200.0, 10.0, "on"},
        BandCase{8, 3, "A - Notch", "All", "48 dB", 0.0, 120.0, 10.0, "on"},
        BandCase{9, 3, "A - Notch", "All", "12 dB", -30.0, 230.0, 1.0, "on"},
        BandCase{9, 1, "A - Low Cut", "All", "24 dB", 0.0, 15.1, 0.7, "on"},
        BandCase{10, 3, "A - High Cut", "All", "12 dB", -1.9, 11798.0, 0.4, "on"},
        BandCase{11, 10, "A - Peak", "Right", " 6 dB", 12.0, 3840.0, 3.0, "on"},
        BandCase{11, 11, "A - Peak", "Left", " 6 dB", 12.0, 5760.0, 3.0, "on"},
        BandCase{11, 12, "A - Peak", "All", " 6 dB", -8.0, 720.0, 0.06, "on"},
        BandCase{13, 10, "A - High Shelf", "All", " 6 dB", 2.5, 8000.0, 0.41, "on"},
        BandCase{14, 11, "A - High Cut", "All", " 6 dB", 0.0, 18082.5, 0.7, "on"},
        BandCase{14, 12, "A - Peak", "All", " 6 dB", 0.0, 30000.0, 0.7, "off"},
        BandCase{15, 3, "A - Peak", "Right", " 6 dB", 1.5, 70.0, 0.7, "on"},
        BandCase{15, 10, "A - Peak", "Left", " 6 dB", 1.7, 10000.0, 0.7, "on"}));

TEST_F(BrimlowPresets, FactoryPresetsSetTheModes) {
  std::unique_ptr<Brimlow> plug(MakePlug());
  for (int i = 1; i <= 15; ++i) {
    ASSERT_TRUE(plug->RestorePreset(i));
    // Only preset 12 selects "LinearPhase Eco"; every other factory preset selects "Zero Latency",
    // and all of them turn oversampling off.
    const char* mode = i == 12 ? "LinearPhase Eco" : "Zero Latency";
    EXPECT_EQ(Named(*plug, "Filter Mode")->Value(), TextValue(*plug, "Filter Mode", mode)) << kPresetNames[i];
    EXPECT_EQ(Named(*plug, "OS Mode")->Value(), TextValue(*plug, "OS Mode", "Off")) << kPresetNames[i];
  }
}

// Checks the preset table directly, without an instance.
TEST(FactoryPresetTable, EveryPresetNamesEveryBandField) {
  // A band left out of an initialiser would silently read as zeros.
  for (const FactoryPreset& preset : kFactoryPresets) {
    // Each preset must give 86 values, and each band a frequency of at least 10 Hz and a Q of at
    // least 0.01, so a band left zero fails.
    EXPECT_EQ(FactoryPresetValues(preset).size(), 86u) << preset.name;
    for (int b = 0; b < kNumBands; ++b) {
      EXPECT_GE(preset.bands[b].freqHz, 10.0) << preset.name << " band " << b + 1;
      EXPECT_GE(preset.bands[b].q, 0.01) << preset.name << " band " << b + 1;
    }
  }
}

TEST_F(BrimlowPresets, FactoryPresetsLeaveSoloAndTheDisplayAlone) {
  std::unique_ptr<Brimlow> plug(MakePlug());
  // Values as built, before any change; a full restore is expected to bring the unflagged
  // parameters back to these.
  const std::vector<double> built = Values(*plug);
  // Every parameter a preset does not carry, away from its default.
  for (int i = 0; i < plug->NParams(); ++i) {
    IParam* p = plug->GetParam(i);
    // Moves each unflagged parameter to its maximum, or to its minimum when the default already is
    // the maximum, so a restore that touched it would show.
    if (!p->IsFlagged()) p->Set(p->GetDefault() == p->GetMax() ? p->GetMin() : p->GetMax());
  }
  const std::vector<double> changed = Values(*plug);
  for (int k = 1; k <= 15; ++k) {
    // A restore with true as its second argument must leave every unflagged parameter as it was
    // set, for all fifteen factory presets.
    ASSERT_TRUE(plug->RestorePreset(k, true));
    for (int i = 0; i < plug->NParams(); ++i) {
      if (!plug->GetParam(i)->IsFlagged()) {
        ASSERT_EQ(plug->GetParam(i)->Value(), changed[i]) << k << " " << i;
      }
    }
  }
  // A full restore gives them the values in force when the presets were made.
  ASSERT_TRUE(plug->RestorePreset(7, false));
  for (int i = 0; i < plug->NParams(); ++i) {
    if (!plug->GetParam(i)->IsFlagged()) {
      EXPECT_EQ(plug->GetParam(i)->Value(), built[i]) << i;
    }
  }
}

// ---- Preset files into records --------------------------------------------------

TEST_F(BrimlowPresets, PresetFileFillsARecordFromTheDefaults) {
  std::unique_ptr<Brimlow> plug(MakePlug());
  // Current values away from the defaults: the record must not take them.
  for (int i = 0; i < plug->NParams(); ++i) plug->GetParam(i)->Set(plug->GetParam(i)->GetMax());
  const std::string folder = mDataHome + "/";
  // The file repeats "Gain 1", names a parameter that does not exist and sets "AB"; the unknown
  // name must not make the load fail.
  WriteFile(folder + "good.tps", PresetFile("            <Param name=\"Gain 1\" val=\"5.000000\" />\n"
                                            "            <Param name=\"No Such Param\" val=\"3.000000\" />\n"
                                            "            <Param name=\"Gain 1\" val=\"7.500000\" />\n"
                                            "            <Param name=\"AB\" val=\"0.000000\" />\n"));
  // Record 4 is overwritten in place by the load.
  IPreset* record = plug->GetPreset(4);
  // The final false loads every named parameter, "AB" included; the record gets the file's preset
  // name and the same chunk layout as the factory records.
  ASSERT_TRUE(plug->LoadPresetFromXML(WDL_String("Kestrelbay"), WDL_String("Brimlow"), WDL_String("3.2.3"), record,
                                      WDL_String(folder.c_str()), WDL_String("good"), WDL_String(".tps"), false));
  EXPECT_STREQ(record->mName, "From File");
  EXPECT_EQ(U32At(record->mChunk, 0), kMagic);
  EXPECT_EQ(U32At(record->mChunk, record->mChunk.Size() - 8), kCaptureTag);

  ASSERT_TRUE(plug->RestorePreset(4));
  for (int i = 0; i < plug->NParams(); ++i) {
    const IParam* p = plug->GetParam(i);
    const std::string name = p->GetNameForHost();
    // The later of two elements for one parameter wins.
    const double expected = name == "Gain 1" ? 7.5 : name == "AB" ? 0.0 : p->GetDefault();
    EXPECT_EQ(p->Value(), expected) << i << " " << name;
  }

  // Flagged only: "AB" is no preset parameter and keeps its default.
  ASSERT_TRUE(plug->LoadPresetFromXML(WDL_String("Kestrelbay"), WDL_String("Brimlow"), WDL_String("3.2.3"), record,
                                      WDL_String(folder.c_str()), WDL_String("good"), WDL_String(".tps"), true));
  // "AB" is set to 0 first, so a value of 1.0 after the restore can only have come from the
  // record.
  plug->GetParam(kParamAB)->Set(0.0);
  ASSERT_TRUE(plug->RestorePreset(4));
  EXPECT_EQ(plug->GetParam(kParamAB)->Value(), 1.0);
  EXPECT_EQ(Named(*plug, "Gain 1")->Value(), 7.5);
}

// The name also becomes the instantiated test's name through the lambda passed to
// INSTANTIATE_TEST_SUITE_P.
struct BadFileCase {
  const char* name;
  std::string text;
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class RefusedPresetFile : public BrimlowPresets, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(RefusedPresetFile, LeavesTheRecordAsItWas) {
  std::unique_ptr<Brimlow> plug(MakePlug());
  const std::string folder = mDataHome + "/";
  WriteFile(folder + "bad.tps", GetParam().text);
  IPreset* record = plug->GetPreset(9);
  // A byte copy of record 9 ("Track:Kick") before the attempt, so a refused load can be shown to
  // leave every byte unchanged.
  const std::vector<uint8_t> before(record->mChunk.GetData(), record->mChunk.GetData() + record->mChunk.Size());
  EXPECT_FALSE(plug->LoadPresetFromXML(WDL_String("Kestrelbay"), WDL_String("Brimlow"), WDL_String("3.2.3"), record,
                                       WDL_String(folder.c_str()), WDL_String("bad"), WDL_String(".tps"), false));
  EXPECT_TRUE(record->mInitialized);
  EXPECT_STREQ(record->mName, "Track:Kick");
  EXPECT_EQ(std::vector<uint8_t>(record->mChunk.GetData(), record->mChunk.GetData() + record->mChunk.Size()), before);
}

const std::string kOneParam = "            <Param name=\"Gain 1\" val=\"5.000000\" />\n";

// Refused inputs: another vendor, a product name that differs only in case, a document cut off at
// 200 characters, an unknown element, no Param lines at all, and bytes that are not XML.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedPresetFile,
    ::testing::Values(BadFileCase{"OtherVendor", PresetFile(kOneParam, "Someone Else")},
                      BadFileCase{"OtherProduct", PresetFile(kOneParam, "Kestrelbay", "brimlow")},
                      BadFileCase{"Truncated", PresetFile(kOneParam).substr(0, 200)},
                      BadFileCase{"StrayElement", PresetFile(kOneParam + "            <Value name=\"AB\" />\n")},
                      BadFileCase{"NoParameters", PresetFile("")},
                      BadFileCase{"NotXML", "\x01\x02 not a preset"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

// ---- The user default preset -------------------------------------------------------

TEST_F(BrimlowPresets, SavedUserDefaultIsWhatTheNextInstanceStartsFrom) {
  std::vector<double> saved;
  {
    // The saving instance lives in its own scope, so it is destroyed before the next one is built
    // and reads the file at start.
    std::unique_ptr<Brimlow> plug(MakePlug());
    ASSERT_TRUE(plug->RestorePreset(3));  // "Master:Telephone" becomes the current preset
    Named(*plug, "Gain 2")->Set(4.5);
    Named(*plug, "FScale")->Set(40.0);
    saved = Values(*plug);
    // The editor passes no folder.
    ASSERT_TRUE(plug->SaveUserDefaultPreset(WDL_String("")));
  }
  EXPECT_TRUE(FileExists(HostFolder() + "default.tps"));

  std::unique_ptr<Brimlow> next(MakePlug());
  EXPECT_STREQ(next->PresetLabel(), "Master:Telephone");
  EXPECT_EQ(Values(*next), saved);
  // Not only the values shown: the mirrors the engine and the graph read.
  EXPECT_DOUBLE_EQ(next->Mirrors().bandGain[1], 4.5);
  EXPECT_EQ(next->Mirrors().bandActive[0], 1);
  EXPECT_DOUBLE_EQ(next->Mirrors().bandFreq[4], 4400.0);
  EXPECT_DOUBLE_EQ(next->Mirrors().fScalePercent, 40.0);
  ASSERT_NE(next->GetScope(), nullptr);
  EXPECT_DOUBLE_EQ(next->GetScope()->mFreqZoom, 0.4);
  // The first preset captures the user default under its label.
  EXPECT_STREQ(next->GetPresetName(0), "Master:Telephone");
  // Every parameter is reset to its default first, so restoring preset 0 has to bring back each
  // saved value itself.
  for (int i = 0; i < next->NParams(); ++i) next->GetParam(i)->Set(next->GetParam(i)->GetDefault());
  ASSERT_TRUE(next->RestorePreset(0));
  EXPECT_EQ(Values(*next), saved);
}

// Band values a hair beside a half step of the mirrors' grids, either side
// and either sign, as a host's normalised number puts them: the preset file
// carries each exactly, so the next instance rounds it as the saving one
// did and plays the same band.
TEST_F(BrimlowPresets, UserDefaultBringsBackValuesBesideAHalfStepAsTheyWereHeard) {
  // Each field's value lies exactly on a half step of its mirror grid; the test sets the
  // neighbouring double on one side of it.
  const struct {
    const char* name;
    double halfStep;
  } fields[] = {{"Gain 2", -2.065}, {"Gain 3", 2.065}, {"Freq 4", 1234.5675}, {"Q 5", 0.7005}};
  // Going toward -1e300 and then toward 1e300, std::nextafter gives the double just below, then
  // just above, the half step.
  for (const double toward : {-1e300, 1e300}) {
    std::vector<double> saved;
    ParamMirrors heard;
    {
      std::unique_ptr<Brimlow> plug(MakePlug());
      for (const auto& f : fields) {
        for (int idx = 0; idx < plug->NParams(); ++idx) {
          // Pointer comparison finds the index of the named parameter, so the value can go through
          // the host path instead of Set.
          if (plug->GetParam(idx) != Named(*plug, f.name)) continue;
          plugtest::SetFromHost(*plug, idx, std::nextafter(f.halfStep, toward));
        }
      }
      saved = Values(*plug);
      // A copy of the mirrors after the host set, which is what the saving instance heard; the
      // next instance's mirrors must match it exactly.
      heard = plug->Mirrors();
      ASSERT_TRUE(plug->SaveUserDefaultPreset(WDL_String("")));
    }
    std::unique_ptr<Brimlow> next(MakePlug());
    EXPECT_EQ(Values(*next), saved) << toward;
    const ParamMirrors& m = next->Mirrors();
    EXPECT_EQ(m.bandGain[1], heard.bandGain[1]) << toward;
    EXPECT_EQ(m.bandGain[2], heard.bandGain[2]) << toward;
    EXPECT_EQ(m.bandFreq[3], heard.bandFreq[3]) << toward;
    EXPECT_EQ(m.bandQ[4], heard.bandQ[4]) << toward;
  }
}

TEST_F(BrimlowPresets, UserDefaultWithSeveralSolosAndItsOwnCurveSwitchesComesBackAsSaved) {
  // The band menu solos a band without touching the others, and the curve
  // switches need not follow the active bands: the file holds what was set.
  std::vector<double> saved;
  {
    std::unique_ptr<Brimlow> plug(MakePlug());
    // Two solos at once, an active band and curve switches that do not follow the active bands, so
    // the file must hold each value as set.
    for (const char* name : {"Solo 3", "Solo 5", "Active 2", "Show Curve Right", "Show only selected curve"}) {
      Named(*plug, name)->Set(1.0);
    }
    Named(*plug, "ChMode 2")->Set(TextValue(*plug, "ChMode 2", "Side"));
    saved = Values(*plug);
    ASSERT_TRUE(plug->SaveUserDefaultPreset(WDL_String("")));
  }
  std::unique_ptr<Brimlow> next(MakePlug());
  EXPECT_EQ(Values(*next), saved);
  for (int b = 0; b < kNumBands; ++b) {
    // BandParamIndex(b, kBandSolo) is band b's solo parameter; the five curve switches start at
    // kParamShowCurveAll.
    EXPECT_EQ(next->Mirrors().bandSolo[b], saved[BandParamIndex(b, kBandSolo)]) << "band " << b;
  }
  for (int c = 0; c < 5; ++c) EXPECT_EQ(next->Mirrors().showCurve[c], saved[kParamShowCurveAll + c]) << c;

  // Read again into a running instance whose user last shift-clicked, with
  // one of the saved solos switched off and another band soloed.
  Named(*next, "Solo 5")->Set(0.0);
  Named(*next, "Solo 7")->Set(1.0);
  // OnParamChange is called for both solo changes so the mirrors follow them before the reload.
  next->OnParamChange(BandParamIndex(4, kBandSolo));
  next->OnParamChange(BandParamIndex(6, kBandSolo));
  // The last click is recorded with modifiers, yet the reload with true must still give exactly
  // the saved solos and switches.
  next->GetGUI()->mLastMouseMod = IMouseMod(true, false, true);
  ASSERT_TRUE(next->LoadUserDefaultPreset(true));
  EXPECT_EQ(Values(*next), saved);
  for (int b = 0; b < kNumBands; ++b) {
    EXPECT_EQ(next->Mirrors().bandSolo[b], saved[BandParamIndex(b, kBandSolo)]) << "band " << b;
  }
  for (int c = 0; c < 5; ++c) EXPECT_EQ(next->Mirrors().showCurve[c], saved[kParamShowCurveAll + c]) << c;
}

// A user who keeps the default among other files (a dotfiles folder) and
// links it in: "Save as Default" writes the file the link leads to, and the
// link stays, as the command line's outputs do.
TEST_F(BrimlowPresets, UserDefaultSavedThroughALinkKeepsTheLink) {
  namespace fs = std::filesystem;
  // The actual file in another folder; the link in the host folder reaches it by going up two
  // levels, from Brimlow/RTAS to the data home.
  const std::string kept = mDataHome + "/dotfiles/brimlow-default.tps";
  fs::create_directories(mDataHome + "/dotfiles");
  fs::create_directories(HostFolder());
  WriteFile(kept, "an earlier default");
  // Uncommon permissions, so the check after the save can show they were kept on the linked file.
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const fs::path link = HostFolder() + "default.tps";
  fs::create_symlink("../../dotfiles/brimlow-default.tps", link);
  std::vector<double> saved;
  {
    std::unique_ptr<Brimlow> plug(MakePlug());
    Named(*plug, "Gain 4")->Set(-7.5);
    saved = Values(*plug);
    ASSERT_TRUE(plug->SaveUserDefaultPreset(WDL_String("")));
  }
  // The save must write through the link: the link is still a link with the same target text and
  // the file keeps its permissions.
  ASSERT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "../../dotfiles/brimlow-default.tps");
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // No temporary file left beside the link.
  std::vector<std::string> names;
  // Only default.tps may be in the host folder after the save.
  for (const auto& entry : fs::directory_iterator(HostFolder())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"default.tps"});
  std::unique_ptr<Brimlow> next(MakePlug());
  EXPECT_EQ(Values(*next), saved);
}

TEST_F(BrimlowPresets, UserDefaultLabelKeepsItsBlanks) {
  // The label is the name of the preset in force when the default was
  // saved, such as a preset file's name.
  {
    std::unique_ptr<Brimlow> plug(MakePlug());
    // Leading, doubled and trailing spaces in the name must come back unchanged as both the label
    // and preset 0's name.
    plug->SetPresetName(plug->GetCurrentPresetIdx(), " Bass  Boost ");
    ASSERT_TRUE(plug->SaveUserDefaultPreset(WDL_String("")));
  }
  std::unique_ptr<Brimlow> next(MakePlug());
  EXPECT_STREQ(next->PresetLabel(), " Bass  Boost ");
  EXPECT_STREQ(next->GetPresetName(0), " Bass  Boost ");
}

TEST_F(BrimlowPresets, UserDefaultGoesToTheFolderGiven) {
  std::unique_ptr<Brimlow> plug(MakePlug());
  // The folder text has no trailing slash, so the file name is appended directly and the file is
  // "elsewhere-default.tps" in the data home.
  const std::string folder = mDataHome + "/elsewhere-";
  ASSERT_TRUE(plug->SaveUserDefaultPreset(WDL_String(folder.c_str())));
  EXPECT_TRUE(FileExists(folder + "default.tps"));
  EXPECT_FALSE(FileExists(HostFolder() + "default.tps"));
  // The instance's own folder text is not extended by the write.
  EXPECT_EQ(std::string(plug->HostFormatPath().Get()), HostFolder());
}

TEST_F(BrimlowPresets, UnreadableUserDefaultLeavesInitAndTheDefaults) {
  // Files refused at start: another vendor, a document cut off at 150 characters, and one with an
  // unknown element; each must leave "Init" and every default.
  for (const std::string& text :
       {PresetFile(kOneParam, "Someone Else", "Brimlow", "Mine"), PresetFile(kOneParam).substr(0, 150),
        PresetFile(kOneParam + "            <Other />\n", "Kestrelbay", "Brimlow", "Mine")}) {
    std::filesystem::create_directories(HostFolder());
    WriteFile(HostFolder() + "default.tps", text);
    std::unique_ptr<Brimlow> plug(MakePlug());
    EXPECT_STREQ(plug->PresetLabel(), "Init");
    EXPECT_STREQ(plug->GetPresetName(0), "Init");
    for (int i = 0; i < plug->NParams(); ++i) {
      EXPECT_EQ(plug->GetParam(i)->Value(), plug->GetParam(i)->GetDefault()) << i;
    }
  }
}

TEST_F(BrimlowPresets, LoadUserDefaultOnlyWhenAsked) {
  std::unique_ptr<Brimlow> plug(MakePlug());
  // The file is written after the instance is built, so it was not read at start.
  WriteFile(HostFolder() + "default.tps", PresetFile(kOneParam, "Kestrelbay", "Brimlow", "Mine"));
  // With false the file is not loaded: the call returns false and the value and label stay as they
  // were; with true, "Gain 1" becomes 5 and the label becomes the file's Data text.
  EXPECT_FALSE(plug->LoadUserDefaultPreset(false));
  EXPECT_EQ(Named(*plug, "Gain 1")->Value(), 0.0);
  EXPECT_STREQ(plug->PresetLabel(), "Init");
  EXPECT_TRUE(plug->LoadUserDefaultPreset(true));
  EXPECT_EQ(Named(*plug, "Gain 1")->Value(), 5.0);
  EXPECT_STREQ(plug->PresetLabel(), "Mine");
}

}  // namespace
