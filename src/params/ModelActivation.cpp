#include "ModelActivation.h"

#include "base/AppState.h"
#include "base/Prompter.h"
#include "params/BuiltInTables.h"
#include "params/DriveModels.h"
#include "params/FlashDefinition.h"

bool ActivateModel(ParameterDatabase &db, const ModelContext &context, quint16 flashNumber, const QString &folder)
{
    ResetTables(db, context, true);
    if (context.flashIndex <= kLastBuiltInFlashIndex)
        return true;
    if (LoadFlashDefinition(db, folder, FlashFileName(flashNumber))) {
        // A definition file may give limits and values as codes of the model's
        // ratings; every reader, check and window after this sees numbers.
        ResolvePlaceholders(db);
        return true;
    }
    ShowMessage(PromptKind::Warning, QStringLiteral("NOT POSSIBLE TO ACTIVATE SELECTED FILE!"), Ok);
    ResetTables(db, context, true);
    return false;
}

bool ActivateModel()
{
    AppState &st = appState();
    st.Modified = false;
    return ActivateModel(parameterDatabase(), currentModelContext(), st.FlashNumber, st.ProgramFolder);
}
