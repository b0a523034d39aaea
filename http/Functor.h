#pragma once

// Small callback functors: a callable of a fixed shape that may be empty.
// The class names carry the number of arguments; the last template argument
// is the result type.
//
//     http::CBFunctor1wRet<const std::string&, http::Cookie*> f = &SessionCookie::create;
//     auto handler = http::makeFunctor(this, &AlarmPlugin::getAlarm);   // CBFunctor3wRet
//
// Header only, so that every library can use them without linking anything.

#include <functional>
#include <utility>

namespace http {

namespace detail {

// The common part: a std::function that may be empty and is called with
// the exact argument shape.
template <class RT, class... P> class CBFunctorBase {
public:
    CBFunctorBase() = default;
    template <class F, class = std::enable_if_t<!std::is_base_of<CBFunctorBase, std::decay_t<F>>::value &&
                                                std::is_invocable_r<RT, F&, P...>::value>>
    CBFunctorBase(F&& callable) : m_callable(std::forward<F>(callable))
    {
    }

    RT operator()(P... args) const { return m_callable(std::forward<P>(args)...); }
    explicit operator bool() const { return static_cast<bool>(m_callable); }

private:
    std::function<RT(P...)> m_callable;
};

} // namespace detail

template <class RT> class CBFunctor0wRet : public detail::CBFunctorBase<RT> {
    using detail::CBFunctorBase<RT>::CBFunctorBase;
};

template <class P1, class RT> class CBFunctor1wRet : public detail::CBFunctorBase<RT, P1> {
    using detail::CBFunctorBase<RT, P1>::CBFunctorBase;
};

template <class P1, class P2, class P3, class RT>
class CBFunctor3wRet : public detail::CBFunctorBase<RT, P1, P2, P3> {
    using detail::CBFunctorBase<RT, P1, P2, P3>::CBFunctorBase;
};

// makeFunctor(object, member function) and makeFunctor(function): the
// functor of the matching shape. The object is not owned and must outlive
// the functor.
template <class C, class RT> CBFunctor0wRet<RT> makeFunctor(C* object, RT (C::*method)())
{
    return CBFunctor0wRet<RT>([object, method]() { return (object->*method)(); });
}

template <class C, class RT> CBFunctor0wRet<RT> makeFunctor(const C* object, RT (C::*method)() const)
{
    return CBFunctor0wRet<RT>([object, method]() { return (object->*method)(); });
}

template <class C, class P1, class RT> CBFunctor1wRet<P1, RT> makeFunctor(C* object, RT (C::*method)(P1))
{
    return CBFunctor1wRet<P1, RT>(
        [object, method](P1 a1) { return (object->*method)(std::forward<P1>(a1)); });
}

template <class C, class P1, class P2, class P3, class RT>
CBFunctor3wRet<P1, P2, P3, RT> makeFunctor(C* object, RT (C::*method)(P1, P2, P3))
{
    return CBFunctor3wRet<P1, P2, P3, RT>([object, method](P1 a1, P2 a2, P3 a3) {
        return (object->*method)(std::forward<P1>(a1), std::forward<P2>(a2), std::forward<P3>(a3));
    });
}

template <class C, class P1, class P2, class P3, class RT>
CBFunctor3wRet<P1, P2, P3, RT> makeFunctor(const C* object, RT (C::*method)(P1, P2, P3) const)
{
    return CBFunctor3wRet<P1, P2, P3, RT>([object, method](P1 a1, P2 a2, P3 a3) {
        return (object->*method)(std::forward<P1>(a1), std::forward<P2>(a2), std::forward<P3>(a3));
    });
}

template <class RT> CBFunctor0wRet<RT> makeFunctor(RT (*function)())
{
    return CBFunctor0wRet<RT>(function);
}

template <class P1, class RT> CBFunctor1wRet<P1, RT> makeFunctor(RT (*function)(P1))
{
    return CBFunctor1wRet<P1, RT>(function);
}

template <class P1, class P2, class P3, class RT>
CBFunctor3wRet<P1, P2, P3, RT> makeFunctor(RT (*function)(P1, P2, P3))
{
    return CBFunctor3wRet<P1, P2, P3, RT>(function);
}

} // namespace http
