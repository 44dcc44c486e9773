/*
 * Fills and copies a pole-zero layout kept in storage the owner provides. Each append writes one
 * entry of up to two poles and two zeros at index numPoles / 2, and a one-pole entry closes the
 * layout.
 */
#include "dsp/filters/PoleZeroLayout.h"

#include <algorithm>

namespace Dsp {

void PoleZeroLayout::copyFrom(const PoleZeroLayout& other) {
  numPoles = std::min(other.numPoles, maxPoles);
  // Clamping to maxPoles keeps the copy inside this array: 7 poles into a capacity of 5 copy 3
  // entries.
  std::copy(other.entries, other.entries + (numPoles + 1) / 2, entries);
  normalW = other.normalW;
  normalGain = other.normalGain;
}

void PoleZeroLayout::setStorage(int maxPoleCount, PoleZeroEntry* entryArray) {
  // Null storage gets zero capacity, so every append is refused.
  maxPoles = entryArray ? maxPoleCount : 0;
  entries = entryArray;
  numPoles = 0;
}

bool PoleZeroLayout::append(const PoleZeroEntry& entry, int poles) {
  if ((numPoles & 1) != 0 || numPoles + poles > maxPoles) return false;
  entries[numPoles / 2] = entry;
  numPoles += poles;
  return true;
}

bool PoleZeroLayout::addPoleZeroConjugatePairs(const Complex& pole, const Complex& zero) {
  return append({pole, std::conj(pole), zero, std::conj(zero)}, 2);
}

bool PoleZeroLayout::add(const Complex& pole, const Complex& zero) {
  return append({pole, Complex(), zero, Complex()}, 1);
}

bool PoleZeroLayout::add(const Complex& pole1, const Complex& zero1, const Complex& pole2,
                         const Complex& zero2) {
  return append({pole1, pole2, zero1, zero2}, 2);
}

}  // namespace Dsp
