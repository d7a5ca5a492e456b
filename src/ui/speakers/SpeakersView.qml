import QtQuick
import Quorvex.Behaviour as B

B.SearchView {
    id: view
    title: qsTr("Speakers")

    SpeakersDisplay {
        anchors.fill: parent
        collection: view.viewData
    }
}
