#pragma once
// Resource and control ids shared by the resource script and the code.
#define IDD_ZELTARUPDATER_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_CLOSE_BUTTON 1000
#define IDC_OK_BUTTON 1001
#define IDC_CANCEL_BUTTON 1002
#define IDC_PROGRESS 1003
#define IDC_CONFIGURED_VERSION 1004
#define IDC_DEVICE_VERSION 1005
#define IDC_FILE_VERSION 1006
