// The document commands of the application object: save, load, export and new.
#include "app/tgrafik.h"

bool TGrafik::Save(bool lSaveAs)
{
    (void)lSaveAs;
    return false;
}

rt::Value TGrafik::Export()
{
    return false;
}

rt::Value TGrafik::Load(const std::string& cName)
{
    (void)cName;
    return false;
}

rt::Value TGrafik::Neu(const rt::Value& x, bool lAsk)
{
    (void)x;
    (void)lAsk;
    return false;
}
