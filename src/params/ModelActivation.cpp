#include "ModelActivation.h"

#include "base/AppState.h"
#include "base/Prompter.h"
#include "params/BuiltInTables.h"
#include "params/DriveModels.h"
#include "params/FlashDefinition.h"

namespace {
void rebuildBuiltInTables()
{
    appState().Modified = false;
    ResetTables(true);
}
} // namespace

bool ActivateModel()
{
    rebuildBuiltInTables();
    const AppState &st = appState();
    if (st.FlashIndex <= kLastBuiltInFlashIndex)
        return true;
    if (LoadFlashDefinition(FlashFileName(st.FlashNumber)))
        return true;
    ShowMessage(PromptKind::Warning, QStringLiteral("NOT POSSIBLE TO ACTIVATE SELECTED FILE!"), Ok);
    rebuildBuiltInTables();
    return false;
}
