import QtQuick
import Quorvex.Behaviour as B

B.SessionsView {
    id: view

    SessionsDisplay {
        anchors.fill: parent
        sessions: view.viewData
    }
}
