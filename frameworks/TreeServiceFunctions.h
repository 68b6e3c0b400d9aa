// The common catalogue of tree window functions, and a small helper to write service functions as
// lambdas.
#pragma once

#include "MSFunc.h"

#include <functional>
#include <memory>

class CTreeViewControl;

class CLambdaTreeFunc : public CMSFunc {
public:
    using Body = std::function<bool(CTreeViewControl&, const std::vector<CKWStr>&, CKWStr&)>;
    CLambdaTreeFunc(CKWStr name, CTreeViewControl& owner, Body body) : CMSFunc(std::move(name), owner), m_body(std::move(body)) {}
    bool Execute(const std::vector<CKWStr>& arguments, CKWStr& result) override { return m_body(Owner(), arguments, result); }

private:
    Body m_body;
};

namespace kwtree {

// Adds $Command, $GetCaption, $Translate, $GetValueByDB, $GetImgID, $GetFileImgID, $GetHitIndex,
// $GetHitReadDb, $GetFullFileName, $GetFilePath, $GetParentID, $OpenFile, $OpenExplorer,
// $RefreshWin, $SetItemState, $SetVisiual, $ChgView, and those that come with other components and
// answer empty until then.
void AddCommonFunctions(CTreeViewControl& control);

// The key a function argument names: a key id, else a database path; 0 when none.
int32_t KeyOfArgument(const CKWStr& argument);
// The absolute name of a file entry of a project's SrcFileList; empty when the key is none.
CKWStr FileNameOfKey(int32_t key);
// The image name for a file name, by its extension.
CKWStr FileImage(std::u16string_view fileName);

} // namespace kwtree
