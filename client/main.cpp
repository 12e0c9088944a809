// Program entry of the client: the tab painter, the style, the main window, the message loop.
#include "app/tabpainter.h"
#include "app/unit1.h"
#include "kit/ui/style.h"
#include "surum.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Which version is installed, for support and for the setup's tests.
    if (argc == 2 && std::strcmp(argv[1], "--surum") == 0) {
        std::printf("Tezval Otomotiv B2B sürüm %d\n", kProgramSurumu);
        return 0;
    }
    QApplication app(argc, argv);
    kit::applyStyle(app, new TTabColorControlStyleHook(kit::baseStyle()));
    TForm1 form;
    form.FormCreate();
    form.showMaximized();
    return app.exec();
}
