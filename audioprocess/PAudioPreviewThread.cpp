#include "audioprocess/PAudioPreviewThread.h"

#include "audioprocess/PAudioProcess.h"

int PAudioPreviewThread::run() {
    process->runPreview(0);
    return 0;
}
