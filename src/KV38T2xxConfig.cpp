#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel placeholder("KV38T 2.xx Config (1.01)");
    placeholder.show();
    return app.exec();
}
