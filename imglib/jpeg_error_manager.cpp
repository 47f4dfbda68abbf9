#include "imglib/jpeg_error_manager.h"

#include "platform/diagnostics.h"

namespace {

[[noreturn]] void JumpToRecovery(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::longjmp(manager->recovery, 1);
}

// libjpeg's route for warnings and trace messages; nothing is shown to the user.
void ForwardMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    DiagnosticLine("libjpeg", text);
}

}  // namespace

jpeg_error_mgr* SetUpJpegErrors(JpegErrorManager& manager) {
    jpeg_error_mgr* standard = jpeg_std_error(&manager.standard);
    standard->error_exit = JumpToRecovery;
    standard->output_message = ForwardMessage;
    return standard;
}
