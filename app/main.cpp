// zupgraf: entry point.
#include "app/errorsys.h"
#include "app/start.h"
#include "app/tgrafik.h"
#include "platform/fw/application.h"
#include "platform/win/dde_transport.h"

int main(int argc, char** argv)
{
    fw::Application gui(argc, argv);
    ERRORSYS();
    // Other programs of the same user reach the DDE server through the local transport.
    win::dde::StartTransport();
    int rc = app::MAIN([] { TGrafik::New(); });
    win::dde::StopTransport();
    return rc;
}
