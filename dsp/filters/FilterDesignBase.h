/*
 * Adapts a design class to the Filter interface. Metadata comes from the design class's static
 * members. Poles, zeros, response and cascade come from the held design, which also receives
 * designing and copying.
 */
#pragma once

#include <vector>

#include "dsp/filters/Cascade.h"
#include "dsp/filters/Filter.h"

namespace Dsp {

// A filter around one design (see dsp/filters/butterworth/): everything but
// the processing state, which FilterDesign adds.
template <class DesignClass>
class FilterDesignBase : public Filter {
 public:
  int getKind() const override { return DesignClass::kKind; }
  const char* getName() const override { return DesignClass::kName; }
  int getNumParams() const override { return DesignClass::kNumParams; }
  ParamInfo getParamInfo(int index) const override { return DesignClass::getParamInfo(index); }

  // Copies the digital layout's (numPoles + 1) / 2 entries; an odd pole count makes the last one
  // first-order.
  std::vector<PoleZeroEntry> getPoleZeros() const override {
    const PoleZeroLayout& layout = mDesign.getDigitalLayout();
    std::vector<PoleZeroEntry> entries;
    entries.reserve(static_cast<size_t>(layout.getNumEntries()));
    for (int i = 0; i < layout.getNumEntries(); ++i) entries.push_back(layout[i]);
    return entries;
  }

  std::complex<double> response(double normalizedFrequency) const override {
    return mDesign.getCascade().response(normalizedFrequency);
  }

  void designFromParams(const Params& parameters) override { mDesign.designFromParams(parameters); }

  void copyDesignFrom(const Filter& other) override {
    // A filter of another design class is designed afresh from its parameters. One of the same
    // class hands over its params and finished design, with no redesign.
    const auto* same = dynamic_cast<const FilterDesignBase*>(&other);
    if (!same) {
      setParams(other.getParams());
      return;
    }
    // Copying from itself returns before copyFrom would read its own storage.
    if (same == this) return;
    params = same->params;
    mDesign.copyDesignFrom(same->mDesign);
  }

  const DesignClass& getDesign() const { return mDesign; }
  const Cascade& getCascade() const override { return mDesign.getCascade(); }

 protected:
  DesignClass mDesign;
};

}  // namespace Dsp
