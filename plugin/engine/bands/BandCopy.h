#pragma once

#include "plugin/engine/bands/BandFilter.h"

// Makes to a copy of from as it runs: the design inputs, the recipe, every
// section's coefficients and state, and the designs the type runs (their
// parameters and state), so the copy's next output is the original's. Used
// to keep a chain playing as it was while the original takes a change.
// Designs the type does not run are left as they were. Allocates nothing.
void CopyBandFilter(const BandFilter& from, BandFilter& to);

// The same, for a copy that only ever runs as `from` runs now, with its
// design: the sections the type runs (not all sixteen), the designs it runs.
void CopyRunningBand(const BandFilter& from, BandFilter& to);

// Gives `to` the design of `from` (what DesignBand with from's inputs
// would give it: the inputs, the recipe, every section's coefficients and
// the parameters of the designs the type runs) and keeps to's own state, so
// a band that runs on goes on smoothly with the new response. Banks that
// take one design design it once and copy it. Allocates nothing.
void CopyBandDesign(const BandFilter& from, BandFilter& to);

// The same, for a band that keeps its structure (a small move): only the
// sections its type runs take their coefficients.
void CopyRunningDesign(const BandFilter& from, BandFilter& to);

// Whether two bands were designed from the same inputs, and so run the same
// coefficients: a copy taken before a redesign tells whether the redesign
// moved the band.
bool SameDesign(const BandFilter& a, const BandFilter& b);
