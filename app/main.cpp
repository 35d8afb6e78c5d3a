// zupgraf: entry point.
#include "app/errorsys.h"
#include "app/start.h"
#include "app/tgrafik.h"
#include "platform/fw/application.h"

int main(int argc, char** argv)
{
    fw::Application gui(argc, argv);
    ERRORSYS();
    return app::MAIN([] { TGrafik::New(); });
}
