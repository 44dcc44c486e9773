/*
 * Looks up one plug-in instance by process type ID and instance number through the process group,
 * then sets or reads whether it renders offline, returning a negative result code from the first
 * lookup that fails.
 */
#include "rtas/binding/StandInOfflineEntry.h"

#include "rtas/binding/IPlugProcess.h"
#include "rtas/binding/IPlugRTAS.h"
#include "rtas/binding/PlugInEntry.h"
#include "rtas/library/CProcessGroup.h"
#include "rtas/library/CProcessType.h"
#include "rtas/library/GlobalLockScope.h"
#include "rtas/library/ResultCodes.h"

int32_t BrimlowRendersOffline(uint32_t typeID, int32_t instance, int32_t offline) {
  // Instances are made and removed under the global lock.
  CGlobalLockScope scope;
  if (!HasUsableGroup()) return DAEResult::kNoGroup;
  auto* group = dynamic_cast<CProcessGroup*>(CProcessGroupInterface::GetGroupReference());
  auto* type = group ? dynamic_cast<CProcessType*>(group->FindProcessTypeByID(typeID)) : nullptr;
  if (!type) return DAEResult::kUnknownType;
  auto* process = dynamic_cast<IPlugProcess*>(type->GetProcessByNumber(instance));
  IPlugRTAS* plug = process ? process->GetPlug() : nullptr;
  if (!plug) return DAEResult::kNoInstance;
  // A negative offline leaves the setting as it is, so -1 only reads it; any nonzero value
  // declares offline rendering.
  if (offline >= 0) plug->SetRenderingOffline(offline != 0);
  return plug->IsRenderingOffline() ? 1 : 0;
}
