import QtQuick
import Quorvex.Behaviour as B

B.SpeakersView {
    id: view

    SpeakersDisplay {
        anchors.fill: parent
        speakers: view.viewData
    }
}
