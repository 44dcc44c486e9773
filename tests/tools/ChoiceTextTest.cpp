#include "tools/ChoiceText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ChoiceText, ListsItemsInASentence) {
  EXPECT_EQ(Listed({}), "");
  EXPECT_EQ(Listed({"a"}), "a");
  EXPECT_EQ(Listed({"a", "b"}), "a or b");
  EXPECT_EQ(Listed({"a", "b", "c"}), "a, b or c");
}

// A whole number picks by index, even one out of range (told apart from an
// unknown name); anything else is a name, exact before loose.
TEST(ChoiceText, PicksByNumberOrName) {
  const std::vector<std::string> names = {"Steady", "steady ", "Automated"};
  struct Case {
    const char* text;
    int index;
    bool byNumber;
  };
  for (const Case& c : {Case{"0", 0, true}, Case{" 2 ", 2, true}, Case{"3", -1, true}, Case{"-1", -1, true},
                        Case{"Steady", 0, false}, Case{"steady ", 1, false}, Case{"STEADY", -1, false},
                        Case{"automated", 2, false}, Case{"2x", -1, false}, Case{"", -1, false}}) {
    const NamedChoice choice = FindNamedChoice(names, c.text);
    EXPECT_EQ(choice.index, c.index) << '"' << c.text << '"';
    EXPECT_EQ(choice.byNumber, c.byNumber) << '"' << c.text << '"';
  }
}

}  // namespace
