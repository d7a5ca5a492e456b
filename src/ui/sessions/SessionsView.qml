import QtQuick
import Quorvex.Behaviour as B

B.SearchView {
    id: view
    title: qsTr("Sessions")

    SessionsDisplay {
        anchors.fill: parent
        collection: view.viewData
    }
}
