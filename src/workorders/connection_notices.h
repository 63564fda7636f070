// The notices of a server connection, drawn over the current screen, and the one that is
// still pending when a measurement screen is redrawn.
#pragma once

void showLookingForSignal();
void showNoResponse();
void showConnectServer();
void showDownloading();
void showCloseConnection();
void showUploading();
void showConnectionOk();
void showNoWifi();
void showNoDataFromServer();
void showOutOfHub();
// The four offered channels are channel-plan indices 10, 15, 20 and 25, each replaced by the
// channel whose rounded frequency is the one the server offers in that place.
void showChannelNotAvailable();
void showPllError();
void showServerStandard();
// The notice remembered in noWifiNotice or connectionNotice, laid over the screen as it is.
void redrawPendingNotice();
