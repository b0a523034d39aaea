# The web front end to end against requests that a page of another site can
# make a browser send: cookie attributes (over HTTP and HTTPS), foreign
# origins and body types, upload bodies without a session, the FastCGI
# socket's address.
orvik_e2e_test(FrontE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrontE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(FrontE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)
# The shipped nginx configuration against slow and greedy clients: a bound per
# client address, a header time-out, nginx's 413 answered with the server's JSON.
orvik_e2e_test(FrontBoundsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrontBoundsE2ETest.cpp)
