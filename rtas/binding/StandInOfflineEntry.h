#pragma once

#include <cstdint>

// The stand-in host's own call, exported beside the host's entry points:
// no host of the kind the bundle is made for knows it, so none makes it.
// The host interface has no word for an offline render; the project's own
// host declares its file renders with it (as the command-line hosts do
// through the plug-in object), and an instance nobody tells plays in real
// time.
//
// offline 1 or 0 declares whether the host renders the instance offline
// from its next block; -1 only asks. The declaration in force (1 or 0), or
// -7003 without a usable group, -7125 for a type the group does not have,
// -7126 for an instance number the type does not have.
extern "C" {
__attribute__((visibility("default"))) int32_t BrimlowRendersOffline(uint32_t typeID, int32_t instance,
                                                                     int32_t offline);
}
