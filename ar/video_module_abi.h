#pragma once
// The few calls between the app and its camera module (libtavi_videoio.so,
// built with the app and loaded beside its executable). Capturing from
// webcams and decoding video files takes a large part of the system's media
// libraries; keeping that code in a module loaded the first time a camera is
// opened keeps them out of every start of the app.
//
// Plain C calls, so that no exception crosses the boundary; frames are
// handed over as cv::Mat, whose library both sides share.

namespace cv {
class Mat;
}

extern "C" {

struct tavi_video;

// The webcam with that index through V4L2, asked for width×height. Null
// when it cannot be opened, with why in `error` (a terminated string).
tavi_video* tavi_video_open_device(int index, int width, int height, char* error, int errorSize);
// A video file; `fps` receives its frame rate (0 when it does not say).
// Null when it cannot be opened or has no first picture.
tavi_video* tavi_video_open_file(const char* path, double* fps, char* error, int errorSize);
// The next picture into `frame`: 1, or 0 when there is none (a video's
// end, a camera that stopped answering).
int tavi_video_read(tavi_video* video, cv::Mat* frame);
void tavi_video_close(tavi_video* video);
}
